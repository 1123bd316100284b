// What the sound tests measure in samples, as one would on a recording: loudness, the
// strength of one frequency, the strongest frequency of a stretch, how long one frequency
// is held, and the largest step from one sample to the next.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace rt::test {

// RMS loudness against full scale (a full-scale sine measures -3 dBFS); -200 for silence.
inline double RmsDbfs(const int16_t* s, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
  if (n == 0 || sum == 0) return -200;
  return 20 * std::log10(std::sqrt(sum / static_cast<double>(n)) / 32767);
}
inline double RmsDbfs(const std::vector<int16_t>& s) {
  return RmsDbfs(s.data(), s.size());
}

inline double Hann(size_t i, size_t n) {
  return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / (n - 1));
}

// The amplitude of the frequency hz in the stretch (in sample units), through a Hann window
// so that neighbouring frequencies hardly leak into it.
inline double AmplitudeAt(const int16_t* s, size_t n, double hz, int rate) {
  std::complex<double> sum = 0;
  double weight = 0;
  const double w = -2 * std::numbers::pi * hz / rate;
  for (size_t i = 0; i < n; ++i) {
    const double h = Hann(i, n);
    sum += h * s[i] * std::polar(1.0, w * static_cast<double>(i));
    weight += h;
  }
  return 2 * std::abs(sum) / weight;
}

inline void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi / len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < len / 2; ++k, w *= turn) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// The strongest frequency of a stretch of a power-of-two length, between the bins.
inline double DominantHz(const int16_t* s, size_t n, int rate) {
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) a[i] = Hann(i, n) * s[i];
  Fft(a);
  size_t best = 1;
  for (size_t k = 1; k < n / 2; ++k)
    if (std::abs(a[k]) > std::abs(a[best])) best = k;
  double shift = 0;
  if (best > 1 && best + 1 < n / 2) {
    const double l = std::abs(a[best - 1]), c = std::abs(a[best]), r = std::abs(a[best + 1]);
    if (l - 2 * c + r != 0) shift = 0.5 * (l - r) / (l - 2 * c + r);
  }
  return (static_cast<double>(best) + shift) * rate / static_cast<double>(n);
}

struct HeldFrequency {
  double Ms = 0, Hz = 0, AtMs = 0;
};

// The longest time one frequency stays the strongest: windows of 4096 samples a quarter
// window apart, a run of windows whose strongest frequency stays within a quarter tone of
// the run's first, broken by a window near silence.
inline HeldFrequency LongestHeldFrequency(const std::vector<int16_t>& s, int rate) {
  constexpr size_t kWindow = 4096, kHop = kWindow / 4;
  constexpr double kQuarterTone = 1.029, kSilenceDbfs = -50;
  HeldFrequency longest, run;
  size_t windows = 0;
  for (size_t at = 0; at + kWindow <= s.size(); at += kHop) {
    if (RmsDbfs(s.data() + at, kWindow) < kSilenceDbfs) {
      windows = 0;
      continue;
    }
    const double hz = DominantHz(s.data() + at, kWindow, rate);
    if (windows > 0 && hz < run.Hz * kQuarterTone && hz > run.Hz / kQuarterTone) {
      ++windows;
    } else {
      windows = 1;
      run.Hz = hz;
      run.AtMs = 1000.0 * static_cast<double>(at) / rate;
    }
    run.Ms = 1000.0 * static_cast<double>(windows * kHop) / rate;
    if (run.Ms > longest.Ms) longest = run;
  }
  return longest;
}

// The largest change from one sample to the next.
inline int LargestStep(const std::vector<int16_t>& s) {
  int step = 0;
  for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

inline int Peak(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

}  // namespace rt::test
