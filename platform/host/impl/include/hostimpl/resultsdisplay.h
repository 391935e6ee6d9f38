#pragma once
// What the view's results displays show of one measurement, as lines of
// text: the histogram, the process report, the HLM (contributor) report and
// the mean-shift report. The first line names the report; the others are
// indented by two blanks. A printed report file carries the same lines.
#include <optional>
#include <string>
#include <vector>

namespace qx::host {

class ResultsDisplay {
 public:
  // What a document that stores no preferences shows.
  static constexpr int kDefaultPlaces = 4;
  static constexpr int kDefaultSigmaLevel = 3;
  // One contributor of an HLM or mean-shift report, with its share in
  // percent.
  struct Contributor {
    std::string name;
    double percent = 0;
  };
  // The figures a display is made from; limits are absolute. Every figure
  // is shown with the document's number of decimal places, shares in
  // percent too, and the process report's spread is the mean plus and
  // minus its sigma level of standard deviations.
  struct Figures {
    int places = kDefaultPlaces;
    int sigmaLevel = kDefaultSigmaLevel;
    std::string name;
    std::vector<double> values;
    double mean = 0, deviation = 0;
    std::optional<double> nominal;
    std::optional<double> low, high;
    std::optional<double> hlm;
    std::optional<double> lowBuild, highBuild;  // the HLM builds, when known
    std::optional<double> shift, sampledShift;
    std::vector<Contributor> hlmContributors;
    std::vector<Contributor> shiftContributors;
  };

  // Bins of the histogram and the width of its longest bar.
  static constexpr int kBins = 10;
  static constexpr int kBarWidth = 40;

  // printf into a string of whatever length the text takes.
  static std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // A share in percent (without the sign) with places decimals. A share
  // that is not zero never reads as zero, nor one short of the whole as
  // the whole: it reads as below the smallest figure the places show
  // ("< 0.01"), or above the largest short of 100 ("> 99.99").
  static std::string Percent(double percent, int places);

  static std::vector<std::string> Histogram(const Figures& f);
  static std::vector<std::string> ProcessReport(const Figures& f);
  static std::vector<std::string> HlmReport(const Figures& f);
  static std::vector<std::string> MeanShiftReport(const Figures& f);

  // The lines as a one-or-more-page PostScript file titled so, each line
  // shown in a fixed-width font.
  static std::string PostScript(const std::string& title, const std::vector<std::string>& lines);

 private:
  static void Spec(const Figures& f, std::vector<std::string>& out);
  static void Ranking(const char* heading, const std::vector<Contributor>& contributors, int places,
                      std::vector<std::string>& out);
};

}  // namespace qx::host
