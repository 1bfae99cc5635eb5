#include "qt_support.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "estimate/settings_records.h"
#include "platform/message.h"
#include "platform/number.h"

namespace dovqttest {

std::string OutputPath(const std::string& name) {
  const char* out = std::getenv("DOV_TEST_OUT");
  QString dir = out && *out ? QString::fromLocal8Bit(out) : QDir::tempPath();
  QDir().mkpath(dir);
  return (dir + "/" + QString::fromStdString(name)).toStdString();
}

std::string RunCommand(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

void WriteDefaultProgramFiles(const std::string& folder) {
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
  };
  std::string settings(1024, ' ');
  for (int k = 0; k < 26; ++k) settings.replace(4 * static_cast<size_t>(k), 4, dov::Format("%04d", k + 1));
  settings.replace(120, 3, "013");
  write("労務単価.rab", dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", dov::Cp("電工"), "     18000", "     20000")));
  write("設定.stt", settings);
  write("ヘッダー.hdr", std::string(256, ' '));
  write("表紙.frm", std::string(752, ' '));
}

}  // namespace dovqttest
