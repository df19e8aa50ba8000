#include "DisplayText.h"

#include "text/Cp932.h"

#include <QScreen>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace morilo {

QString SjisToDisplay(std::string_view sjis) {
    return QString::fromStdString(Cp932ToUtf8(sjis));
}

QString SjisLinesToDisplay(std::string_view sjis) {
    QString text = SjisToDisplay(sjis);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string PathToSjis(const std::string& path) {
#if defined(_WIN32)
    // The program's paths are UTF-8 on Windows (FilePath.h).
    return Utf8ToCp932(path);
#else
    // The local 8-bit encoding is the locale's (UTF-8 on most Unix systems). A path
    // that does not decode (a folder unpacked from a Windows zip) is most likely Shift-JIS
    // already and names itself.
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(path.data(), static_cast<qsizetype>(path.size())));
    if (decoder.hasError()) {
        return path;
    }
    return Utf8ToCp932(text.toStdString());
#endif
}

int DesktopFontPixels(const QFont& desktop) {
    if (desktop.pixelSize() > 0) {
        return desktop.pixelSize();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    return qRound(desktop.pointSizeF() * dpi / 72.0);
}

QFont MoriloFont(const QFont& desktop) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(std::max(DesignFontPixels, DesktopFontPixels(desktop)));
    return font;
}

QString ApplicationTitle() {
    return QStringLiteral("モリロ計算機");
}

} // namespace morilo
