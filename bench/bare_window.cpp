// The reference of the start-up and memory benchmarks: a bare Qt Widgets window of the program's size
// with one Korean label, and nothing of stampdesk's (it links Qt Widgets alone). It prints "drawn" once
// its label has been painted, then, after the pending work has settled, its peak resident size and
// its resident memory by mapping, and exits.
//
//     build/bench/bench/bare_window [width x height, default 854x640]

#include "bench/resident_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            std::printf("drawn\n");
            std::fflush(stdout);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList size = app.arguments().value(1, QStringLiteral("854x640")).split(u'x');
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("회원 스탬프 & 쿠폰"), &window);
    layout->addWidget(label, 0, Qt::AlignCenter);
    FirstPaint firstPaint;
    label->installEventFilter(&firstPaint);
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    window.show();
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::printf("peak-rss-kib %ld window %dx%d\n", ResidentMemory::peakKiB(), window.width(),
                window.height());
    ResidentMemory::print();
    return 0;
}
