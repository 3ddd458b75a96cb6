#include "golang/load/read_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace golang::load {
namespace {

class ReadFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(::mkdtemp(dir_), nullptr); }
  void TearDown() override {
    for (const std::string& path : written_) ::unlink(path.c_str());
    ::rmdir(dir_);
  }
  std::string write(const std::string& name, const std::string& content) {
    std::string path = std::string(dir_) + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    written_.push_back(path);
    return path;
  }
  char dir_[32] = "/tmp/load_read_file_XXXXXX";
  std::vector<std::string> written_;
};

TEST_F(ReadFile, ReadsWholeFilesOfAnySize) {
  std::string large(3 * 1024 * 1024 + 17, 'x');
  large[12345] = '\0';  // content is bytes, not a C string
  for (const std::string& content : {std::string(), std::string("package p\n"), large}) {
    FileContent file = readFile(write(std::to_string(content.size()) + ".go", content));
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(file.content, content);
  }
}

TEST_F(ReadFile, ReadsFilesWithoutAKnownSize) {
  FileContent file = readFile("/proc/self/status");
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_NE(file.content.find("Name:"), std::string::npos);
}

TEST_F(ReadFile, FailuresAreOneLine) {
  std::string missing = std::string(dir_) + "/missing.go";
  EXPECT_EQ(readFile(missing).error, "open " + missing + ": no such file or directory");
  FileContent directory = readFile(dir_);
  EXPECT_EQ(directory.error, "read " + std::string(dir_) + ": is a directory");
  EXPECT_TRUE(directory.content.empty());
}

}  // namespace
}  // namespace golang::load
