// The page's stylesheet and script, embedded at build time from
// src/report/assets/ (report.css, report.js).
//
// Owns: nothing but the two texts. May use: nothing.
#pragma once

#include <string_view>

namespace report {

extern const std::string_view kReportCss;
extern const std::string_view kReportJs;

}  // namespace report
