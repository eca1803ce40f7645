#pragma once

#include <QLineEdit>

#include <functional>

class QAction;

// The edit fields of the till's windows: text, whole-number, float and money
// kinds; upper-case text; Enter moving to the next field; an optional lookup
// button inside the field; a read-only look that also takes the field out of
// the tab order; and an "exited" signal when the focus leaves for another
// control of the same window.
class EditEx : public QLineEdit
{
    Q_OBJECT
public:
    enum class Kind { Text, Whole, Float, Money };

    explicit EditEx(QWidget *parent = nullptr);

    // Whole takes digits with a sign; Float and Money a decimal number shown
    // with `decimals` places (Money with the thousands separator).
    void setKind(Kind kind, int decimals = 2);
    Kind kind() const { return m_kind; }
    void setUpperCase(bool on);
    bool isUpperCase() const { return m_upper; }
    void setReturnIsTab(bool on) { m_returnIsTab = on; }
    bool returnIsTab() const { return m_returnIsTab; }

    // Numbers. Text that is no number reads as 0; whole numbers beyond the
    // 32-bit range read as 0 too (intValue(&ok) tells them apart).
    int intValue(bool *ok = nullptr) const;
    void setIntValue(int value);
    double floatValue() const;
    void setFloatValue(double value);

    // Read-only, tinted and out of the tab order (a click still focuses it);
    // the lookup button follows. False gives the field back to the user.
    void setLocked(bool locked);
    bool isLocked() const { return isReadOnly(); }

    // A button at the right end of the field; clicking it emits buttonClicked.
    QAction *addLookupButton();
    QAction *lookupButton() const { return m_button; }

    // Runs before the field handles a key press; true consumes the key.
    // Enter that is not consumed moves to the next field when returnIsTab is
    // on, unless the handler moved the focus itself.
    void setKeyPressHandler(std::function<bool(QKeyEvent *)> handler);

signals:
    // The focus went to another control of the window (Tab, a click, or a
    // program move), not to another window or a pop-up. Sent once the focus
    // change is complete, so a receiver may move the focus again.
    void exited();
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateValidator();
    Kind m_kind = Kind::Text;
    int m_decimals = 2;
    bool m_upper = false;
    bool m_returnIsTab = false;
    QAction *m_button = nullptr;
    std::function<bool(QKeyEvent *)> m_keyPress;
};
