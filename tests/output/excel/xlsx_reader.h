// Reads a saved workbook back through python3 + openpyxl (read_xlsx.py beside this
// file): every fact as key -> value (keys described in the script).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/source_tree.h"

namespace dovtest {

using WorkbookFacts = std::map<std::string, std::string>;

inline WorkbookFacts ReadWorkbook(const std::string& path) {
  const std::string script = SourceTreeFile("tests/output/excel/read_xlsx.py");
  // Debian's python3 carries python3-openpyxl; another python3 first on PATH may not.
  FILE* probe = std::fopen("/usr/bin/python3", "rb");
  const std::string python = probe ? "/usr/bin/python3" : "python3";
  if (probe) std::fclose(probe);
  const std::string command = python + " '" + script + "' '" + path + "' 2>&1";
  WorkbookFacts facts;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return facts;
  }
  std::string all;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) all.append(buf, n);
  const int status = pclose(pipe);
  if (status != 0) {
    ADD_FAILURE() << "reading " << path << " failed: " << all;
    return facts;
  }
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(pos, end - pos);
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) facts[line.substr(0, tab)] = line.substr(tab + 1);
    pos = end + 1;
  }
  return facts;
}

// The fact or "<none>".
inline std::string Fact(const WorkbookFacts& f, const std::string& key) {
  auto it = f.find(key);
  return it == f.end() ? "<none>" : it->second;
}

}  // namespace dovtest

namespace dovtest {

// Compares every member of a saved workbook (its save time masked) with the digest
// kept in golden/<name>.txt beside this file, so that a faster writer is proven to
// save the same workbook. DOV_UPDATE_GOLDEN=1 writes the digest instead.
inline void ExpectWorkbookMatchesGolden(const std::string& path, const std::string& name) {
  const std::string here = SourceTreeFile("tests/output/excel");
  const std::string golden = here + "/golden/" + name + ".txt";
  FILE* probe = std::fopen("/usr/bin/python3", "rb");
  const std::string python = probe ? "/usr/bin/python3" : "python3";
  if (probe) std::fclose(probe);
  FILE* pipe = popen((python + " '" + here + "/xlsx_digest.py' '" + path + "' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string digest;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) digest.append(buf, n);
  ASSERT_EQ(pclose(pipe), 0) << digest;
  const char* update = std::getenv("DOV_UPDATE_GOLDEN");
  if (update && *update == '1') {
    FILE* out = std::fopen(golden.c_str(), "wb");
    ASSERT_NE(out, nullptr) << golden;
    std::fwrite(digest.data(), 1, digest.size(), out);
    std::fclose(out);
    return;
  }
  std::string expected;
  if (FILE* in = std::fopen(golden.c_str(), "rb")) {
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) expected.append(buf, n);
    std::fclose(in);
  }
  EXPECT_EQ(digest, expected) << "workbook " << path << " differs from " << golden;
}

}  // namespace dovtest
