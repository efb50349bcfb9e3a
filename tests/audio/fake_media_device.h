#pragma once

#include "audio/media_device.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A media device that plays nothing: it answers as scripted and writes down every request, so
// that a test can check exactly what the controller asked for.
class CFakeMediaDevice : public MediaDevice {
 public:
  // The script: a request with a failure set fails with those words (which may be empty).
  std::optional<std::string> openFailure;
  std::uint32_t nLength = 10000;
  std::uint32_t nPosition = 0;
  std::optional<std::string> playFailure;
  std::optional<std::string> resumeFailure;
  std::optional<std::string> seekFailure;
  bool bSilentSink = false;
  // While set, an open begun by StartOpen goes on until the test calls FinishHeldOpen, as a
  // medium on a slow disk does; the answer is then openFailure's.
  bool bHoldOpen = false;

  // What happened.
  std::vector<std::string> vecCalls;
  bool bOpen = false;

  Result Open(const std::string& path) override {
    vecCalls.push_back("Open " + path);
    bOpen = !openFailure.has_value();
    return Answer(openFailure);
  }
  void StartOpen(const std::string& path) override {
    if (!bHoldOpen) {
      MediaDevice::StartOpen(path);
      return;
    }
    vecCalls.push_back("Open " + path);
    m_bHeld = true;
    m_bHeldDone = false;
  }
  std::optional<Result> PollOpen() override {
    if (!m_bHeld) {
      return MediaDevice::PollOpen();
    }
    if (!m_bHeldDone) {
      return std::nullopt;
    }
    m_bHeld = false;
    bOpen = !openFailure.has_value();
    return Answer(openFailure);
  }
  void FinishHeldOpen() { m_bHeldDone = true; }
  bool IsOpenHeld() const { return m_bHeld; }
  void Prepare(const std::string& path) override { vecCalls.push_back("Prepare " + path); }
  std::uint32_t Status(StatusItem item) override {
    vecCalls.push_back(item == StatusItem::Length ? "Length" : "Position");
    if (!bOpen) {
      return 0;
    }
    return item == StatusItem::Length ? nLength : nPosition;
  }
  Result PlayFromTo(std::uint32_t from, std::uint32_t to) override {
    vecCalls.push_back("Play " + std::to_string(from) + " " + std::to_string(to));
    return Answer(playFailure);
  }
  Result SeekPaused(std::uint32_t from, std::uint32_t to) override {
    vecCalls.push_back("Seek " + std::to_string(from) + " " + std::to_string(to));
    return Answer(seekFailure);
  }
  Result Resume() override {
    vecCalls.push_back("Resume");
    return Answer(resumeFailure);
  }
  void Pause() override { vecCalls.push_back("Pause"); }
  void Close() override {
    vecCalls.push_back("Close");
    bOpen = false;
    m_bHeld = false;
  }
  bool UsesSilentSink() const override { return bSilentSink; }
  Result SetRate(double rate) override {
    vecCalls.push_back("Rate " + std::to_string(rate).substr(0, 4));
    dRate = rate;
    return Result{};
  }
  double Rate() const override { return dRate; }
  double dRate = 1.0;

 private:
  bool m_bHeld = false;
  bool m_bHeldDone = false;
  static Result Answer(const std::optional<std::string>& failure) {
    return failure ? Result::Failed(*failure) : Result{};
  }
};
