/*
 * Stands between a caller and a real MediaDevice, forwarding each call unchanged and returning its
 * result. Only position queries are timed; their durations gather in call order for QueryTimesNs
 * to hand out after the run.
 */
#pragma once

#include "audio/media_device.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Passes every request on to a real device and keeps the time each position query took.
class CPlaybackTimedDevice : public MediaDevice {
 public:
  explicit CPlaybackTimedDevice(MediaDevice& device) : m_device(device) {}

  Result Open(const std::string& path) override { return m_device.Open(path); }
  void StartOpen(const std::string& path) override { m_device.StartOpen(path); }
  std::optional<Result> PollOpen() override { return m_device.PollOpen(); }
  std::uint32_t Status(StatusItem item) override {
    if (item != StatusItem::Position) {
      return m_device.Status(item);
    }
    // A monotonic clock, so a change of the system time during a run cannot distort a sample.
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t position = m_device.Status(item);
    // The end time is read before push_back runs, so growth of the vector is not counted in this
    // sample.
    m_vecQueryNs.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count());
    return position;
  }
  Result PlayFromTo(std::uint32_t from, std::uint32_t to) override {
    return m_device.PlayFromTo(from, to);
  }
  Result SeekPaused(std::uint32_t from, std::uint32_t to) override {
    return m_device.SeekPaused(from, to);
  }
  Result Resume() override { return m_device.Resume(); }
  void Pause() override { m_device.Pause(); }
  void Close() override { m_device.Close(); }
  Result SetRate(double rate) override { return m_device.SetRate(rate); }
  bool UsesSilentSink() const override { return m_device.UsesSilentSink(); }

  // Refers to the live list, which later position queries may reallocate; copy it before sorting.
  const std::vector<long long>& QueryTimesNs() const { return m_vecQueryNs; }

 private:
  // Not owned: the wrapped device must outlive this object.
  MediaDevice& m_device;
  std::vector<long long> m_vecQueryNs;
};
