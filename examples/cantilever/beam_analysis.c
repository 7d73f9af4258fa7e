/* The analysis program of the cantilever example: a beam of five segments
 * of equal length, fixed at the wall and loaded at its free end, each
 * segment a solid rectangle of width b and height h.
 *
 *   beam_analysis [variables file [responses file]]
 *
 * Reads the ten design variables b1..b5, h1..h5 (cm; segment 1 at the wall)
 * one per line from the variables file (default "dvar.mef") and writes the
 * twelve responses one per line, "%24.16e", to the responses file (default
 * "resp.mef"):
 *
 *   1       volume (cm^3)
 *   2..6    bending stress at the wall end of segments 1..5 (N/cm^2)
 *   7..11   height-to-width ratio of segments 1..5
 *   12      deflection of the free end (cm)
 *
 * Exit status 0 when the responses were written; 1 when the variables could
 * not be read or are not positive (the responses file is then not written,
 * so the evaluation sees a failed analysis); 2 when the responses file
 * cannot be written. */
#include <stdio.h>
#include <stdlib.h>

enum { kSegments = 5, kVariables = 2 * kSegments, kResponses = 2 + 2 * kSegments };

static const double kLoad = 50000.0;    /* N, at the free end */
static const double kModulus = 2.0e7;   /* N/cm^2 */
static const double kLength = 500.0;    /* cm, the whole beam */

static int ReadVariables(const char* file, double* x) {
  FILE* f = fopen(file, "r");
  int n = 0;
  if (!f)
    return 0;
  while (n < kVariables && fscanf(f, "%lf", &x[n]) == 1)
    ++n;
  fclose(f);
  return n == kVariables;
}

int main(int argc, char** argv) {
  const char* in = argc > 1 ? argv[1] : "dvar.mef";
  const char* out = argc > 2 ? argv[2] : "resp.mef";
  const double l = kLength / kSegments;
  double x[kVariables], r[kResponses];
  double slope = 0.0, deflection = 0.0, volume = 0.0;
  FILE* f;
  int i;

  if (!ReadVariables(in, x)) {
    fprintf(stderr, "beam_analysis: cannot read %d values from %s\n", kVariables, in);
    return 1;
  }
  for (i = 0; i < kVariables; ++i)
    if (!(x[i] > 0.0)) {
      fprintf(stderr, "beam_analysis: variable %d is not positive (%g)\n", i + 1, x[i]);
      return 1;
    }
  for (i = 0; i < kSegments; ++i) {
    const double b = x[i], h = x[kSegments + i];
    const double a = i * l;                       /* the segment's wall end, from the wall */
    const double moment = kLoad * (kLength - a);  /* largest in the segment */
    const double ei = kModulus * b * h * h * h / 12.0;
    /* The curvature P (L - s) / EI integrated once and twice over the
       segment, starting from the slope and deflection at its wall end. */
    deflection += slope * l + kLoad / ei * ((kLength - a) * l * l / 2.0 - l * l * l / 6.0);
    slope += kLoad / ei * (l * (kLength - a) - l * l / 2.0);
    volume += b * h * l;
    r[1 + i] = 6.0 * moment / (b * h * h);
    r[1 + kSegments + i] = h / b;
  }
  r[0] = volume;
  r[kResponses - 1] = deflection;

  f = fopen(out, "w");
  if (!f) {
    fprintf(stderr, "beam_analysis: cannot write %s\n", out);
    return 2;
  }
  for (i = 0; i < kResponses; ++i)
    fprintf(f, "%24.16e\n", r[i]);
  return fclose(f) == 0 ? 0 : 2;
}
