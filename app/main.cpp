#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tamberlouvian");
    QMainWindow window;
    window.setWindowTitle("VorTundrel Tamberlouvian");
    window.resize(900, 600);
    window.show();
    return QApplication::exec();
}
