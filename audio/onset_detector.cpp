#include "audio/onset_detector.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>

struct COnsetDetector::SAubio {
  aubio_onset_t* pOnset = nullptr;
  fvec_t* pHop = nullptr;
  fvec_t* pResult = nullptr;
  ~SAubio() {
    if (pResult != nullptr) del_fvec(pResult);
    if (pHop != nullptr) del_fvec(pHop);
    if (pOnset != nullptr) del_aubio_onset(pOnset);
  }
};

COnsetDetector::COnsetDetector(int sampleRate) {
  if (sampleRate <= 0) return;
  m_nReduction = std::max(1, sampleRate / kLowestReducedRate);
  const int reducedRate = sampleRate / m_nReduction;
  aubio_onset_t* onset =
      new_aubio_onset("hfc", 2 * kHopSize, kHopSize, static_cast<uint_t>(reducedRate));
  if (onset == nullptr) return;
  m_pAubio = std::make_unique<SAubio>();
  m_pAubio->pOnset = onset;
  // Quiet passages (a fade, breath noise) give no onsets; a new note over a steady tone must.
  aubio_onset_set_silence(onset, -60.0F);
  aubio_onset_set_threshold(onset, 0.3F);
  // Two syllables sung closer than this are one tag's worth apart anyway.
  aubio_onset_set_minioi_ms(onset, 50.0F);
  // aubio's own allowance for the delay of its peak picking (4.3 hops) puts onsets of sharp
  // attacks more than a hop early; three hops put them where they start.
  aubio_onset_set_delay(onset, 3 * kHopSize);
  m_pAubio->pHop = new_fvec(kHopSize);
  m_pAubio->pResult = new_fvec(1);
}

COnsetDetector::~COnsetDetector() = default;

void COnsetDetector::Append(const float* samples, std::size_t count) {
  if (m_pAubio == nullptr) return;
  const float scale = 1.0F / static_cast<float>(m_nReduction);
  float* hop = m_pAubio->pHop->data;
  for (std::size_t i = 0; i < count; ++i) {
    m_groupSum += samples[i];
    if (++m_nGrouped < m_nReduction) continue;
    hop[m_filled++] = m_groupSum * scale;
    m_groupSum = 0.0F;
    m_nGrouped = 0;
    if (m_filled == kHopSize) {
      RunHop();
      m_filled = 0;
    }
  }
}

void COnsetDetector::RunHop() {
  aubio_onset_do(m_pAubio->pOnset, m_pAubio->pHop, m_pAubio->pResult);
  if (m_pAubio->pResult->data[0] == 0.0F) return;
  // The detector has already taken off its own delay: this is where the onset was heard.
  const double ms = aubio_onset_get_last_ms(m_pAubio->pOnset);
  if (ms >= 0.0) m_onsetsMs.push_back(std::llround(ms));
}
