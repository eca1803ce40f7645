/*
 * Edits one value of a given kind (free text, whole number, decimal or money) and adds parsing and
 * formatting, a locked state, an optional lookup button, a key hook that sees keys first, and an
 * exited signal. The validator is rebuilt whenever the kind or the capitals setting changes and
 * limits what can be typed; intValue and floatValue parse the text, and setIntValue and
 * setFloatValue write it back in the kind's format. A Return without modifiers never reaches
 * QLineEdit: it moves the focus on when m_returnIsTab is set and is consumed either way.
 */
#include "platform/widgets/EditEx.h"

#include "platform/machine/VclText.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>

#include <climits>

namespace
{

// Keeps what is typed within the field's kind, and folds text to capitals.
class EditValidator : public QValidator
{
public:
    EditValidator(EditEx::Kind kind, bool upper, QObject *parent)
        : QValidator(parent), m_kind(kind), m_upper(upper)
    {
    }
    // Text is always acceptable and is only folded to capitals when asked; number kinds must match
    // a pattern built from the program's separators.
    State validate(QString &input, int &) const override
    {
        if (m_kind == EditEx::Kind::Text) {
            if (m_upper)
                input = input.toUpper();
            return Acceptable;
        }
        const QChar dec = FormatSettings::program().decimalSeparator;
        const QChar thousands = FormatSettings::program().thousandSeparator;
        QString pattern = QStringLiteral("[-+]?[0-9]*");
        if (m_kind != EditEx::Kind::Whole) {
            const QString t = m_kind == EditEx::Kind::Money
                                  ? QRegularExpression::escape(QString(thousands))
                                  : QString();
            // With '.' for decimals and ',' for thousands, Money accepts "-1,234.5" and Float
            // accepts "12."; thousands separators may stand anywhere among the integer digits, and
            // an empty text or a lone sign is acceptable too.
            pattern = QStringLiteral("[-+]?[0-9%1]*(%2[0-9]*)?")
                          .arg(t, QRegularExpression::escape(QString(dec)));
        }
        // One cache shared by all validators, with one compiled expression per distinct pattern;
        // anchoring makes the whole input match or fail.
        static QHash<QString, QRegularExpression> cache;
        auto it = cache.find(pattern);
        if (it == cache.end())
            it = cache.insert(pattern,
                              QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
        return it->match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    EditEx::Kind m_kind;
    bool m_upper;
};

QPixmap lookupPicture()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x4C, 0x80), 2));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.drawLine(QPointF(9, 9), QPointF(14, 14));
    return pm;
}

} // namespace

EditEx::EditEx(QWidget *parent) : QLineEdit(parent)
{
    updateValidator();
}

void EditEx::setKind(Kind kind, int decimals)
{
    m_kind = kind;
    m_decimals = decimals;
    updateValidator();
}

void EditEx::setUpperCase(bool on)
{
    m_upper = on;
    updateValidator();
    if (on)
        setText(text().toUpper());
}

void EditEx::updateValidator()
{
    // A new validator is made because kind and capitals are fixed when an EditValidator is built.
    setValidator(new EditValidator(m_kind, m_upper, this));
}

int EditEx::intValue(bool *ok) const
{
    const QString t = VclText::trim(text());
    bool good = false;
    const qint64 v = t.toLongLong(&good);
    // Parsed as 64 bits and then range-checked; e.g. "3000000000" gives 0 and false rather than a
    // wrapped number.
    good = good && v >= INT_MIN && v <= INT_MAX;
    if (ok)
        *ok = good;
    return good ? int(v) : 0;
}

void EditEx::setIntValue(int value)
{
    setText(QString::number(value));
}

double EditEx::floatValue() const
{
    QString t = VclText::trim(text());
    // Money text loses its thousands separators first; text that does not parse gives 0.0.
    if (m_kind == Kind::Money)
        t.remove(FormatSettings::program().thousandSeparator);
    return VclText::strToFloatDef(t, 0.0);
}

void EditEx::setFloatValue(double value)
{
    switch (m_kind) {
    case Kind::Money:
        setText(VclText::formatNumber(value, m_decimals));
        break;
    case Kind::Float:
        setText(VclText::formatFixed(value, m_decimals));
        break;
    case Kind::Whole:
        setText(QString::number(VclText::roundHalfEven(value)));
        break;
    case Kind::Text:
        setText(VclText::floatToStr(value));
        break;
    }
}

void EditEx::setLocked(bool locked)
{
    setReadOnly(locked);
    // A locked field is skipped by Tab but still takes the focus on a click.
    setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
    if (locked) {
        QPalette pal = palette();
        pal.setColor(QPalette::Base, QColor(0xEE, 0xF1, 0xF6));
        setPalette(pal);
    } else {
        // Unlocking restores a default palette, replacing any palette set before.
        setPalette(QPalette());
    }
    if (m_button)
        m_button->setEnabled(!locked);
}

QAction *EditEx::addLookupButton()
{
    // The button is made once; later calls return the same action.
    if (!m_button) {
        m_button = addAction(QIcon(lookupPicture()), QLineEdit::TrailingPosition);
        m_button->setToolTip(tr("Look up"));
        connect(m_button, &QAction::triggered, this, &EditEx::buttonClicked);
    }
    return m_button;
}

void EditEx::setKeyPressHandler(std::function<bool(QKeyEvent *)> handler)
{
    m_keyPress = std::move(handler);
}

void EditEx::keyPressEvent(QKeyEvent *event)
{
    // The handler may delete the edit, so the guard is checked before any member is touched.
    QPointer<EditEx> self(this);
    if (m_keyPress && m_keyPress(event)) {
        event->accept();
        return;
    }
    if (!self)
        return;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter counts as Return; Return with Shift, Ctrl or Alt goes on to QLineEdit.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_returnIsTab && hasFocus())
            focusNextChild();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditEx::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Losing the focus to another window, a pop-up or the menu bar does not count as leaving the
    // field.
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return;
    default:
        break;
    }
    // The focus goes to another control of this window; tell once it is there.
    QPointer<EditEx> self(this);
    // Deferred to the next turn of the event loop so the focus has reached the new control; a
    // deleted or hidden edit emits nothing.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            emit self->exited();
    });
}
