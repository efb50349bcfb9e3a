#pragma once

#include "audio/media_device.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A media device that plays nothing: it answers as scripted and writes down every request, so
// that a test can check exactly what the controller asked for.
class CFakeMediaDevice : public MediaDevice {
 public:
  // The script.
  int nOpenError = 0;
  std::uint32_t nLength = 10000;
  std::uint32_t nPosition = 0;
  int nPlayError = 0;
  int nResumeError = 0;
  bool bSilentSink = false;
  std::map<int, std::string> mapErrorTexts;

  // What happened.
  std::vector<std::string> vecCalls;
  bool bOpen = false;

  OpenResult Open(const std::string& path) override {
    vecCalls.push_back("Open " + path);
    if (nOpenError != 0) {
      bOpen = false;
      const auto text = mapErrorTexts.find(nOpenError);
      return OpenResult{nOpenError, text != mapErrorTexts.end() ? text->second : ""};
    }
    bOpen = true;
    return OpenResult{};
  }
  void Prepare(const std::string& path) override { vecCalls.push_back("Prepare " + path); }
  void SetTimeFormatMilliseconds() override { vecCalls.push_back("SetTimeFormat"); }
  std::uint32_t Status(StatusItem item) override {
    vecCalls.push_back(item == StatusItem::Length ? "Length" : "Position");
    if (!bOpen) {
      return 0;
    }
    return item == StatusItem::Length ? nLength : nPosition;
  }
  int PlayFromTo(std::uint32_t from, std::uint32_t to) override {
    vecCalls.push_back("Play " + std::to_string(from) + " " + std::to_string(to));
    return nPlayError;
  }
  int Resume() override {
    vecCalls.push_back("Resume");
    return nResumeError;
  }
  void Pause() override { vecCalls.push_back("Pause"); }
  void Close() override {
    vecCalls.push_back("Close");
    bOpen = false;
  }
  std::optional<std::string> ErrorText(int nError) const override {
    const auto it = mapErrorTexts.find(nError);
    if (it == mapErrorTexts.end()) {
      return std::nullopt;
    }
    return it->second;
  }
  bool UsesSilentSink() const override { return bSilentSink; }
};
