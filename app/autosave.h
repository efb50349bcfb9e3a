#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "document/recovery_writer.h"

class CRecoveryStore;
class CVersettaDoc;
class CVersettaView;
class IUserPrompts;
class QWidget;

// Keeps a copy of the unsaved document in the recovery folder, so that a crash or a kill costs
// at most the last interval's work, and offers at start-up what a program that did not end
// normally left there. The copy goes once the document is saved, or the program ends normally.
class CAutosave : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultIntervalSeconds = 60;
  // "Autosave/IntervalSeconds" of the settings; 0 turns autosave off.
  static int IntervalSecondsSetting();

  // `intervalSeconds` 0 writes nothing; what is left from before is still offered.
  CAutosave(CVersettaDoc& document, CVersettaView& view, CRecoveryStore& store,
            IUserPrompts& prompts, int intervalSeconds, QObject* parent = nullptr);
  ~CAutosave() override;

  // Asks about each document that programs gone since left behind, newest first, until one is
  // restored. A file that cannot be read is moved aside with a message.
  void OfferRestore(QWidget* parent);
  // Writes the document now, when it is modified.
  void SaveNow();
  // The program ends normally: its copy goes.
  void Finish();
  // Waits for the writes asked for so far.
  void Flush() { m_writer.Flush(); }

  int IntervalSeconds() const { return m_nIntervalSeconds; }

 signals:
  // What the status bar should tell, once, when a copy could not be written.
  void message(const QString& text);

 private:
  void OnModifiedChanged(bool modified);
  // True when `file` took the place of the document.
  bool Offer(QWidget* parent, const QString& file);
  void Reject(QWidget* parent, const QString& file, const QString& why);

  CVersettaDoc& m_document;
  CVersettaView& m_view;
  CRecoveryStore& m_store;
  IUserPrompts& m_prompts;
  int m_nIntervalSeconds;
  QTimer m_timer;
  CRecoveryWriter m_writer;
  bool m_bFailureTold = false;
};
