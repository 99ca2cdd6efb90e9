#pragma once
// The print file: the log laid out for a printer, 40 QSOs to a page with
// page headers, groups of ten lines and page and running totals. NAME.PRT for
// all bands, NAME.10 ... NAME.80 for one band.
#include <string>

#include "checker/check_log.h"

namespace qz::check {

inline constexpr int kPrintPageQsos = 40;
inline constexpr size_t kPrintLineWidth = 80;

// band 0 prints all bands, 1 to 5 one band.
std::string printFileName(const std::string& contest, int band);
std::string printFileText(const CheckLog& log, int band);
// Pages of the print file for the band (all bands for 0).
int printPages(const CheckLog& log, int band);

}  // namespace qz::check
