/*
 * Checks reading a file into memory through both entry points: readFile, which returns content and
 * error together, and readFileInto, which fills a string the caller can reuse and reports success
 * as a bool. Each test works in its own temporary directory and records in written_ what it
 * creates there.
 */
#include "golang/load/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace golang::load {
namespace {

class ReadFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(::mkdtemp(dir_), nullptr); }
  void TearDown() override {
    // rmdir removes only an empty directory, so whatever a test creates must be in written_; the
    // pipe, which write() does not make, is added by hand.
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
  // The odd 17 bytes keep the size off any round block boundary, so the last block is a partial
  // one.
  std::string large(3 * 1024 * 1024 + 17, 'x');
  large[12345] = '\0';  // content is bytes, not a C string
  for (const std::string& content : {std::string(), std::string("package p\n"), large}) {
    FileContent file = readFile(write(std::to_string(content.size()) + ".go", content));
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(file.content, content);
  }
}

TEST_F(ReadFile, ReadsFilesWithoutAKnownSize) {
  // Files under /proc report a size of 0, so a reader that trusted the reported size would return
  // nothing.
  FileContent file = readFile("/proc/self/status");
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_NE(file.content.find("Name:"), std::string::npos);
}

TEST_F(ReadFile, AReusedBufferHoldsExactlyEachFile) {
  // Longer, shorter, empty and longer again: nothing of an earlier file stays.
  std::string buffer, error;
  for (const std::string& content : {std::string(5000, 'a'), std::string("package p\n"), std::string(),
                                     std::string(9000, 'b')}) {
    ASSERT_TRUE(readFileInto(write(std::to_string(content.size()) + "r.go", content), buffer, error)) << error;
    EXPECT_EQ(buffer, content);
  }
}

TEST_F(ReadFile, RegularOnlyRefusesAPipeWithoutWaiting) {
  std::string fifo = std::string(dir_) + "/pipe.go";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  written_.push_back(fifo);
  // The buffer starts with text so that the last check shows a refused read clears it.
  std::string buffer = "left over", error;
  EXPECT_FALSE(readFileInto(fifo, buffer, error, true));  // no writer: a plain read would block
  EXPECT_EQ(error, "read " + fifo + ": not a regular file");
  EXPECT_TRUE(buffer.empty());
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
