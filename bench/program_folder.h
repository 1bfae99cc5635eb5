// A program folder of its own for a benchmark, with the settings files a
// document reads when it is created, so it opens without questions.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/number.h"
#include "platform/profile.h"

namespace benchdata {

struct ProgramFolder {
  std::string dir;
  explicit ProgramFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    dir = mkdtemp(pattern.data());
    dov::SetProgramFolder(dir);
    std::string settings(1024, ' ');
    for (int k = 0; k < 26; ++k) settings.replace(4 * k, 4, dov::Format("%04d", k + 1));
    Write("労務単価.rab", std::string(45, '\0'));
    Write("設定.stt", settings);
    Write("ヘッダー.hdr", std::string(256, ' '));
    Write("表紙.frm", std::string(752, ' '));
  }
  ~ProgramFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

}  // namespace benchdata
