/*
 * Builds the about text and shows it in a message box that frees itself, so the returned pointer
 * is good only until the user closes the box.
 */
#include "AboutBox.h"

#include "DisplayText.h"

#include <QMessageBox>
#include <QPixmap>

namespace morilo {

QString AboutText() {
    return QStringLiteral("モリロ計算機 (Morilo) %1\n"
                          "見たいチャンネルをいちばん安く見られるパックとチャンネルの組み合わせを"
                          "計算します。\n\n"
                          "カタログ morilo.txt は S (サービス)、C (チャンネル)、P (パック)、"
                          "G (ジャンル) の行を並べた Shift-JIS のテキストです。書き方は "
                          "catalogue-format.md にあります。\n\n"
                          "Copyright (c) 2026 The Morilo developers\n"
                          "MIT ライセンスのフリーソフトウェアです。")
        .arg(QStringLiteral(MORILO_VERSION));
}

QMessageBox* ShowAboutBox(QWidget* parent) {
    auto* box = new QMessageBox(parent);
    // open() below returns at once, so no code here is left to delete the box; closing it does.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("AboutBox"));
    box->setWindowTitle(QStringLiteral("Morilo について"));
    // Keeps Qt from guessing whether the text is markup; the \n breaks show as written.
    box->setTextFormat(Qt::PlainText);
    box->setText(AboutText());
    box->setIconPixmap(QPixmap(QStringLiteral(":/icons/morilo.png"))
                           .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    box->open();
    return box;
}

} // namespace morilo
