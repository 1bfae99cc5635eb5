#include "qt_support.h"

#include <QDir>
#include <cstdlib>

namespace dovqttest {

std::string OutputPath(const std::string& name) {
  const char* out = std::getenv("DOV_TEST_OUT");
  QString dir = out && *out ? QString::fromLocal8Bit(out) : QDir::tempPath();
  QDir().mkpath(dir);
  return (dir + "/" + QString::fromStdString(name)).toStdString();
}

}  // namespace dovqttest
