#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Zellow/CompressImpl.h"

namespace {

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

std::string Compress(const std::string& text, int blockSize) {
  CCompressImpl zip;
  char* out = nullptr;
  int length = 0;
  EXPECT_TRUE(zip.Compress(&out, &length, text.data(), static_cast<int>(text.size()), blockSize));
  Buffer owned(out);
  return std::string(out, length);
}

bool Decompress(CCompressImpl& zip, const std::string& packed, std::string& text) {
  char* out = nullptr;
  int length = -1;
  const BOOL ok = zip.Decompress(&out, &length, packed.data(), static_cast<int>(packed.size()));
  Buffer owned(out);
  text = ok ? std::string(out, length) : std::string();
  if (!ok) {
    EXPECT_TRUE(out == nullptr && length == 0);
  }
  return ok;
}

// The command-line tool is an independent encoder; our decoder must read what it writes.
std::string CompressWithTool(const std::string& text) {
  const std::string path = ::testing::TempDir() + "zellow_in.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  FILE* p = popen(("bzip2 -1 -c " + path).c_str(), "r");
  std::string packed;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, p)) > 0;) packed.append(chunk, n);
  pclose(p);
  std::remove(path.c_str());
  return packed;
}

}  // namespace

TEST(Zellow, RoundTripsAndReadsTheCommandLineTool) {
  CCompressImpl zip;
  std::string text;
  for (const std::string& sample : {std::string(), std::string("한글 form ]]> text"), std::string(300000, 'x')}) {
    const std::string packed = Compress(sample, 1);
    EXPECT_EQ(packed.substr(0, 4), "BZh1");
    ASSERT_TRUE(Decompress(zip, packed, text));
    EXPECT_EQ(text, sample);
  }
  const std::string sample = "<form Name=\"a &amp; b\"/>\n";
  ASSERT_TRUE(Decompress(zip, CompressWithTool(sample), text));
  EXPECT_EQ(text, sample);
}

TEST(Zellow, DamagedStreamsFail) {
  CCompressImpl zip;
  const std::string packed = Compress(std::string(5000, 'q') + "tail", 9);
  std::string text;
  EXPECT_FALSE(Decompress(zip, packed.substr(0, packed.size() / 2), text));  // truncated
  EXPECT_FALSE(Decompress(zip, "BZh1" + std::string(20, '\x55'), text));     // garbage body
  EXPECT_FALSE(Decompress(zip, packed + "junk", text));                       // trailing bytes
  EXPECT_FALSE(Decompress(zip, "", text));
  std::string flipped = packed;
  flipped[flipped.size() / 2] ^= 0x40;
  EXPECT_FALSE(Decompress(zip, flipped, text));
}

TEST(Zellow, OutputLimitStopsABomb) {
  CCompressImpl zip;
  const std::string bomb = Compress(std::string(4 * 1024 * 1024, '\0'), 9);
  zip.SetMaxOutput(1024 * 1024);
  std::string text;
  EXPECT_FALSE(Decompress(zip, bomb, text));
  EXPECT_EQ(zip.GetLastError(), -100);
  zip.SetMaxOutput(CCompressImpl::kDefaultMaxOutput);
  ASSERT_TRUE(Decompress(zip, bomb, text));
  EXPECT_EQ(text.size(), 4u * 1024 * 1024);
}
