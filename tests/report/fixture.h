// Loading the hand-made models under tests/report/fixtures.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "report/model_reader.h"

// Gives the report tests a fixture's text or the model read from it; a file that cannot be opened
// yields empty text, which the reader then rejects.
inline std::string fixtureText(const std::string& name) {
  std::ifstream in(std::string(REPORT_FIXTURES) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline report::Model fixtureModel(const std::string& name) {
  report::ReadResult read = report::ReadModel(fixtureText(name));
  // ASSERT_TRUE would not compile here, since it returns without a value.
  EXPECT_TRUE(read.ok()) << read.error;
  return std::move(read.model);
}
