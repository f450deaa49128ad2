#include "toolkit/icons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <string_view>

namespace {

struct Glyph {
    std::string_view name;
    char32_t codepoint;
};

constexpr Glyph glyphs[] = {
#include "toolkit/material_icon_codepoints.inc"
};

// lookup uses a binary search, which would miss names in an unsorted table.
static_assert(std::ranges::is_sorted(glyphs, {}, &Glyph::name),
              "the code point table must be sorted by name");

const QString outlinedSuffix = QStringLiteral("_outlined");

std::optional<char32_t> lookup(const QString& name) {
    const QByteArray key = name.toLatin1();
    const std::string_view wanted(key.constData(), static_cast<std::size_t>(key.size()));
    const auto* it = std::ranges::lower_bound(glyphs, wanted, {}, &Glyph::name);
    if (it == std::end(glyphs) || it->name != wanted)
        return std::nullopt;
    return it->codepoint;
}

struct ResolvedGlyph {
    QString text;
    bool outlined = false;
};

// The program's own copy first. Listing the families is slow with many fonts installed, and a family
// once there stays there.
const QString& availableFamily() {
    static QString found;
    if (found.isEmpty()) {
        const QStringList families = QFontDatabase::families();
        for (const QString& family : {Icons::ownFontFamily, Icons::fontFamily}) {
            if (families.contains(family)) {
                found = family;
                break;
            }
        }
    }
    return found;
}

bool fontAvailable() {
    return !availableFamily().isEmpty();
}

std::optional<ResolvedGlyph> resolve(const QString& name) {
    bool outlined = false;
    std::optional<char32_t> cp = lookup(name);
    // The whole name is tried first, so a glyph the table itself lists with this suffix is drawn
    // filled; otherwise home_outlined is looked up as home.
    if (!cp && name.endsWith(outlinedSuffix)) {
        cp = lookup(name.chopped(outlinedSuffix.size()));
        outlined = true;
    }
    if (!cp || !fontAvailable())
        return std::nullopt;
    const char32_t ucs4[] = {*cp};
    return ResolvedGlyph{QString::fromUcs4(ucs4, 1), outlined};
}

void warnOnce(const QString& name) {
    static QSet<QString> warned;
    if (warned.contains(name))
        return;
    warned.insert(name);
    if (!fontAvailable())
        qWarning("Icons: the font \"%s\" is not available", qPrintable(Icons::fontFamily));
    else
        qWarning("Icons: no icon named \"%s\"", qPrintable(name));
}

void paintGlyph(QPainter& painter, const QRectF& rect, const ResolvedGlyph& glyph, const QColor& color) {
    const qreal size = std::min(rect.width(), rect.height());
    QFont font(availableFamily());
    font.setPixelSize(std::max(1, qRound(size)));
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!glyph.outlined) {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(rect, Qt::AlignCenter, glyph.text);
    } else {
        const QFontMetricsF metrics(font);
        const qreal x = rect.left() + (rect.width() - metrics.horizontalAdvance(glyph.text)) / 2;
        const qreal baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
        QPainterPath path;
        path.addText(x, baseline, font, glyph.text);
        // Clipping to the glyph keeps the stroke inside the contour, so the outline has the filled
        // glyph's exact extent.
        painter.setClipPath(path, Qt::IntersectClip);
        painter.strokePath(path, QPen(color, 2 * size / 12, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    }
    painter.restore();
}

QPixmap renderPixmap(const ResolvedGlyph* glyph, const QColor& color, const QSize& pixelSize) {
    QPixmap pixmap(pixelSize);
    // A new pixmap starts with undefined contents; a null glyph leaves just this transparent fill.
    pixmap.fill(Qt::transparent);
    if (glyph) {
        QPainter painter(&pixmap);
        paintGlyph(painter, QRectF(QPointF(0, 0), pixelSize), *glyph, color);
    }
    return pixmap;
}

QColor colorForMode(QColor color, QIcon::Mode mode) {
    if (mode == QIcon::Disabled)
        color.setAlphaF(color.alphaF() * 0.38f);
    return color;
}

class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(ResolvedGlyph glyph, QColor color, int size)
        : m_glyph(std::move(glyph))
        , m_color(color)
        , m_size(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        paintGlyph(*painter, rect, m_glyph, colorForMode(m_color, mode));
    }

    // QIcon asks for device pixels here (its size times the device pixel ratio), so drawing at that
    // size keeps the glyph sharp on scaled screens.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return renderPixmap(&m_glyph, colorForMode(m_color, mode), size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_size, m_size)}; }
    QIconEngine* clone() const override { return new GlyphIconEngine(m_glyph, m_color, m_size); }
    QString key() const override { return QStringLiteral("stampdesk.material-icons"); }

private:
    ResolvedGlyph m_glyph;
    QColor m_color;
    // Reported by availableSizes and copied by clone; drawing follows the size QIcon passes in.
    int m_size;
};

} // namespace

bool Icons::registerFont(const QString& fontsDirectory) {
    if (fontAvailable())
        return true;
    const QString directory =
        fontsDirectory.isEmpty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"))
            : fontsDirectory;
    const QString file = QDir(directory).filePath(fontFileName);
    if (QFileInfo::exists(file))
        QFontDatabase::addApplicationFont(file);
    return fontAvailable();
}

// Looks in the table alone, so it can be true while the font is missing and icon() returns a null
// icon.
bool Icons::contains(const QString& name) {
    return lookup(name) || (name.endsWith(outlinedSuffix) && lookup(name.chopped(outlinedSuffix.size())));
}

std::optional<char32_t> Icons::codepoint(const QString& name) {
    return lookup(name);
}

QIcon Icons::icon(const QString& name, QColor color, int size) {
    const std::optional<ResolvedGlyph> glyph = resolve(name);
    if (!glyph) {
        warnOnce(name);
        return {};
    }
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(*glyph, color, size));
}

QPixmap Icons::pixmap(const QString& name, QColor color, int size, qreal devicePixelRatio) {
    if (devicePixelRatio <= 0)
        devicePixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const std::optional<ResolvedGlyph> glyph = resolve(name);
    if (!glyph)
        warnOnce(name);
    // Size 24 at ratio 1.5 gives 36 pixels; setting the ratio on the result makes it lay out as 24
    // again.
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap result = renderPixmap(glyph ? &*glyph : nullptr, color, QSize(pixels, pixels));
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void Icons::setLabelIcon(QLabel* label, const QString& name, QColor color, int size) {
    // The ratio is the label's at this moment; nothing here redraws the pixmap if the label moves
    // to another screen.
    label->setPixmap(pixmap(name, color, size, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
}

QLabel* Icons::label(const QString& name, QColor color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    setLabelIcon(label, name, color, size);
    return label;
}
