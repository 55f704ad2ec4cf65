#include "io_window.h"

#include "frame_pacer.h"

#include "asm/typed_values.h"
#include "core/files.h"

#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

// Reads the file at every call, as each LED change must; QPixmap::load would
// answer from the pixmap cache instead. Finding a name whose letter case
// differs scans whole directories, so the place is remembered and looked up
// again only when it no longer reads.
void TIOForm::LoadLed(QLabel* led, TBitmap& bitmap) {
    QImage image;
    if (bitmap.File.isEmpty() || !image.load(bitmap.File)) {
        std::filesystem::path file = FindDataFile(bitmap.BareName);
        if (file.empty())
            throw TFileError("\"" + std::string(bitmap.BareName) + "\": No such file or directory");
        bitmap.File = QFile::decodeName(file.c_str());
        if (!image.load(bitmap.File))
            throw TFileError("\"" + file.string() + "\": not a readable picture");
    }
    led->setPixmap(QPixmap::fromImage(std::move(image)));
    led->resize(led->pixmap().size());
}

TIOForm::TIOForm(TDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Dialogs(dialogs) {
    new TFramePacer(this);
    Retranslate();
    setFixedSize(189, 273);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);
    setAutoFillBackground(true);
    move(216, 119);

    // Bevels first, so the LEDs created later lie on top of them.
    for (int r = 0; r < PortCount; ++r) {
        Buttons[r] = new QPushButton(QString::number(r + 1), this);
        Buttons[r]->setObjectName(QStringLiteral("Button%1").arg(r + 1));
        Buttons[r]->setGeometry(8, 8 + 32 * r, 25, 25);
        connect(Buttons[r], &QPushButton::clicked, this, [this, r] { AskPortValue(r); });
        Bevels[r] = new QFrame(this);
        Bevels[r]->setObjectName(QStringLiteral("Bevel%1").arg(r + 1));
        Bevels[r]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Bevels[r]->setGeometry(40, 8 + 32 * r, 145, 25);
    }
    FormCreate();
}

void TIOForm::FormCreate() {
    for (int i = 0; i < LedCount; ++i) {
        auto* led = new QLabel(this);
        led->setGeometry(17 * (i % 8) + 45, 32 * (i / 8) + 13, 25, 16);
        Leds[i] = led;
        try {
            LoadLed(led, UnlitAtCreation);
        } catch (const TFileError& error) {
            // This LED stays, without a picture; the ones after it never exist.
            Dialogs.Error(QString::fromLocal8Bit(error.what()));
            return;
        }
    }
}

void TIOForm::UpdateLeds() {
    for (int p = 0; p < PortCount; ++p) {
        uint8_t v = GetPort(p);
        if (v == ShownPorts[p]) continue;
        uint8_t changed = v ^ ShownPorts[p];
        for (int c = 0; c < 8; ++c) {
            uint8_t mask = uint8_t(0x80 >> c);
            QLabel* led = Leds[8 * p + c];
            if ((changed & mask) && led) LoadLed(led, (v & mask) ? Lit : Unlit);
        }
        ShownPorts[p] = v;
    }
}

void TIOForm::AskPortValue(int n) {
    std::optional<QString> text = Dialogs.InputLine(
        tr("Introdução de dados"), tr("Novo valor do IO."), QString::number(GetPort(n)));
    if (!text) return;
    try {
        WriteTypedPort(Machine, n, text->toLatin1().toStdString());
        emit Edited();
        UpdateLeds();
    } catch (const std::exception&) {
        Dialogs.Error(tr("ERRO"));
    }
}

void TIOForm::Retranslate() {
    setWindowTitle(tr("I/O"));
}

void TIOForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QWidget::changeEvent(event);
}

void TIOForm::closeEvent(QCloseEvent* event) {
    // Only the main window's command hides the window, so its check mark
    // never lies; a close asked by the window system is refused.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}
