#pragma once

#include <QPushButton>
#include <QString>

class ProgressRing;

// A filled button whose label gives way to a small white progress ring while its work runs. Its
// accessible name stays the label, and assistive technology hears that it is busy. Whether it is
// enabled is its owner's decision.
class ProgressButton : public QPushButton {
    Q_OBJECT

public:
    static constexpr int ringDiameter = 20;

    explicit ProgressButton(const QString& label, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    ProgressRing* ring() const { return m_ring; }

private:
    QString m_label;
    ProgressRing* m_ring;
    bool m_busy = false;
};
