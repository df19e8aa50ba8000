#include "DisplayText.h"

#include "Cp932.h"

#include <QStringDecoder>
#include <QStringList>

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
    // The local 8-bit encoding is UTF-8 on Unix and the ANSI code page on Windows. A path
    // that does not decode (a folder unpacked from a Windows zip) is most likely Shift-JIS
    // already and names itself.
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(path.data(), static_cast<qsizetype>(path.size())));
    if (decoder.hasError()) {
        return path;
    }
    return Utf8ToCp932(text.toStdString());
}

QFont MoriloFont() {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    return font;
}

QString ApplicationTitle() {
    return QStringLiteral("モリロ計算機");
}

} // namespace morilo
