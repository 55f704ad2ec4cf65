/*
 * Shows the machine's registers in ten edits and its flags in five check boxes, and carries what
 * the user changes there back to the machine. Construction only places the widgets; they act on
 * the global Machine once ConnectHandlers has run. A refresh first takes a snapshot of the values,
 * then colours the edits that differ from it, and last sets boxes and texts, which runs the same
 * writing handlers as typing does. Snapshots run from SP down to B, the reverse of the edits'
 * order.
 */
#include "register_panel.h"

#include "list_box.h"

#include "asm/typed_values.h"
#include "core/machine.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

namespace {

// Limits what the user types, not what the window sets: a maximum length
// would also cut the placeholder texts ("EDIT10") shown when creation fails.
class TTypedLength : public QValidator {
  public:
    TTypedLength(int length, QObject* parent) : QValidator(parent), Length(length) {}
    // Invalid makes the edit refuse the keystroke. Three characters are enough for 255 or $FF,
    // five for 65535 or $FFFF.
    State validate(QString& input, int&) const override {
        return input.size() <= Length ? Acceptable : Invalid;
    }

  private:
    int Length;
};

} // namespace

TRegisterPanel::TRegisterPanel(QFrame* panel, QWidget* flagsParent, QObject* parent)
    : QObject(parent) {
    CreateEdits(panel);
    CreateFlags(flagsParent);
}

void TRegisterPanel::CreateEdits(QFrame* panel) {
    struct TPlace {
        const char* Label;
        int LabelX, EditX, Y, Width, MaxLength;
    };
    // The order matters: a row's position becomes the edit's index in RegisterEdits, and
    // ConnectHandlers casts that index to TPanelRegister to choose the register written.
    const TPlace places[10] = {
        {"B", 8, 24, 8, 49, 3},      {"C", 8, 24, 40, 49, 3},    {"D", 112, 128, 8, 49, 3},
        {"E", 112, 128, 40, 49, 3},  {"H", 208, 224, 8, 49, 3},  {"L", 208, 224, 40, 49, 3},
        {"A", 312, 328, 8, 49, 3},   {"M", 312, 328, 40, 49, 3}, {"PC", 416, 440, 8, 73, 5},
        {"SP", 416, 440, 40, 73, 5},
    };
    // The registers' names are the 8085's own, in every language.
    for (int i = 0; i < 10; ++i) {
        const TPlace& p = places[i];
        auto* label = new QLabel(QString::fromLatin1(p.Label), panel);
        label->setGeometry(p.LabelX, p.Y + 4, p.EditX - p.LabelX - 2, 17);
        auto* edit = new QLineEdit(QStringLiteral("EDIT%1").arg(i + 1), panel);
        edit->setGeometry(p.EditX, p.Y, p.Width, 25);
        edit->setValidator(new TTypedLength(p.MaxLength, edit));
        RegisterEdits[i] = edit;
    }
    Edit1 = RegisterEdits[0], Edit2 = RegisterEdits[1], Edit3 = RegisterEdits[2];
    Edit4 = RegisterEdits[3], Edit5 = RegisterEdits[4], Edit6 = RegisterEdits[5];
    Edit7 = RegisterEdits[6], Edit8 = RegisterEdits[7], Edit9 = RegisterEdits[8];
    Edit10 = RegisterEdits[9];
    // M is no register but the memory byte HL points to, so it is only shown and gets no writing
    // handler.
    Edit8->setReadOnly(true);
    NormalEditPalette = Edit1->palette();
    NormalEditPalette.setColor(QPalette::Base, panel->palette().color(QPalette::Base));
    ChangedEditPalette = NormalEditPalette;
    ChangedEditPalette.setColor(QPalette::Base, ChangedColour());
}

void TRegisterPanel::CreateFlags(QWidget* parent) {
    GroupBox1 = new QGroupBox(parent);
    GroupBox1->setGeometry(440, 32, 81, 225);
    // The flags' names are the 8085's own, in every language.
    auto box = [this](const char* caption, int y, int w) {
        auto* b = new QCheckBox(QString::fromLatin1(caption), GroupBox1);
        b->setGeometry(16, y, w, 17);
        return b;
    };
    CheckBox1 = box("S", 32, 33);
    CheckBox2 = box("Z", 72, 33);
    CheckBox3 = box("AC", 112, 41);
    CheckBox4 = box("P", 152, 33);
    CheckBox5 = box("CY", 192, 41);
    Retranslate();
}

void TRegisterPanel::Retranslate() {
    GroupBox1->setTitle(tr("Flags"));
    CheckBox1->setToolTip(tr("Flag de Sinal"));
    CheckBox2->setToolTip(tr("Flag de Zero"));
    CheckBox3->setToolTip(tr("Flag de Carry Auxiliar"));
    CheckBox4->setToolTip(tr("Flag de Paridade"));
    CheckBox5->setToolTip(tr("Flag de Carry"));
}

// Handlers run on every change, typed or set by RefreshRegisters, and write
// the machine at once; they are connected after the placeholder texts so the
// creation leaves the all-zero machine alone when the table is missing.
void TRegisterPanel::ConnectHandlers() {
    for (int i = 0; i < 10; ++i) {
        QLineEdit* edit = RegisterEdits[i];
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
            QString upper = text.toUpper();
            if (upper != text) {
                // setText moves the cursor to the end, so its place is kept for typing in the
                // middle of a text. It does not emit textEdited, so this handler is not entered
                // again.
                int cursor = edit->cursorPosition();
                edit->setText(upper);
                edit->setCursorPosition(cursor);
            }
        });
        if (edit == Edit8) continue;
        connect(edit, &QLineEdit::textChanged, this, [i](const QString& text) {
            WriteTypedRegister(Machine, TPanelRegister(i), Bytes(text));
        });
        // textEdited, like clicked below, comes only from the user, so a refresh that sets texts
        // and boxes does not report an edit.
        connect(edit, &QLineEdit::textEdited, this, &TRegisterPanel::Edited);
    }
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        connect(box, &QCheckBox::clicked, this, &TRegisterPanel::Edited);
    // A condition and its opposite sit at indexes that differ in the lowest bit, so ^ 1 reaches
    // the other one from either side. Both are written together to keep them complementary.
    auto flag = [this](QCheckBox* box, int condition) {
        connect(box, &QCheckBox::toggled, this, [condition](bool checked) {
            Machine.Cond[condition] = checked;
            Machine.Cond[condition ^ 1] = !checked;
        });
    };
    flag(CheckBox1, CondM);
    flag(CheckBox2, CondZ);
    connect(CheckBox3, &QCheckBox::toggled, this, [](bool checked) { Machine.AC = checked; });
    flag(CheckBox4, CondPE);
    flag(CheckBox5, CondC);
}

QColor TRegisterPanel::ChangedColour() {
    return QColor(0, 255, 255);
}

// The order here must match the edits listed in ShowRegisters, and ValueText relies on the two
// words, SP and PC, coming first.
TRegisterValues TRegisterPanel::ReadRegisters() {
    const uint8_t* r = Machine.Regs;
    unsigned m = ReadMemory(Machine, MakeWord(r[RegH], r[RegL]));
    return {
        {Machine.SP, Machine.PC, m, r[RegA], r[RegL], r[RegH], r[RegE], r[RegD], r[RegC], r[RegB]}};
}

void TRegisterPanel::RefreshRegisters() {
    ShowRegisters(nullptr);
}

// For a refresh where differing text does not mean a changed value: after a switch of number
// display, 10 becomes $0A. With highlighting off the present colours stay as they are, and Shown
// carries false.
void TRegisterPanel::RefreshRegistersUncoloured() {
    bool highlight = HighlightChanges;
    HighlightChanges = false;
    RefreshRegisters();
    HighlightChanges = highlight;
}

void TRegisterPanel::ShowRegisters(const TRegisterValues* before) {
    // SP, PC, M, A, L, H, E, D, C, B.
    QLineEdit* order[10] = {Edit10, Edit9, Edit8, Edit7, Edit6, Edit5, Edit4, Edit3, Edit2, Edit1};
    TRegisterValues now = ReadRegisters();
    ShowsValues = true;
    // This must come before the texts are set, since without before the old text is the only
    // record of the previous value. If A showed 5 and now holds 7, its edit turns to the changed
    // colour; if the next refresh finds 7 again, it turns back. EditAqua remembers the colour, so
    // a palette is set only when it switches.
    if (HighlightChanges) {
        for (int k = 0; k < 10; ++k) {
            // What the edit showed before: its text, or the value a refresh
            // skipped inside a run slice would have left there.
            bool changed =
                before ? before->V[k] != now.V[k] : order[k]->text() != ValueText(k, now.V[k]);
            if (changed != EditAqua[k]) {
                EditAqua[k] = changed;
                order[k]->setPalette(changed ? ChangedEditPalette : NormalEditPalette);
            }
        }
    }
    CheckBox1->setChecked(Machine.Cond[CondM] != 0);
    CheckBox2->setChecked(Machine.Cond[CondZ] != 0);
    CheckBox3->setChecked(Machine.AC != 0);
    CheckBox4->setChecked(Machine.Cond[CondPE] != 0);
    CheckBox5->setChecked(Machine.Cond[CondC] != 0);
    for (int k = 0; k < 10; ++k) {
        QString text = ValueText(k, now.V[k]);
        // Setting an equal text would still move the cursor and drop the selection, so unchanged
        // edits are left alone.
        if (order[k]->text() != text) order[k]->setText(text);
    }
    emit Shown(HighlightChanges);
}

// In hexadecimal the digits are padded to full width: 10 gives $0A in a byte register and $000A in
// PC.
QString TRegisterPanel::ValueText(int k, unsigned value) const {
    if (Numbers == TNumberDisplay::Decimal) return QString::number(value);
    // SP and PC are words, the rest bytes.
    return QStringLiteral("$%1").arg(value, k < 2 ? 4 : 2, 16, QLatin1Char('0')).toUpper();
}

void TRegisterPanel::SetNumberDisplay(TNumberDisplay numbers) {
    if (numbers == Numbers) return;
    Numbers = numbers;
    if (ShowsValues) RefreshRegistersUncoloured(); // else the placeholder texts stay
}
