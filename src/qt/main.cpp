#include <QApplication>
#include <QMainWindow>
#include <clocale>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  QMainWindow window;
  window.setWindowTitle("duzedavada");
  window.resize(800, 600);
  window.show();
  return app.exec();
}
