// What screen readers learn of the keys, which the toolkit cannot describe alone.
#include "platform/afxaccessible_p.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/key_widget_p.h"

namespace {

// A key is a push button to assistive tools: named by what its face shows, pressable, and
// disabled while the game does not take clicks.
class KeyAccessible : public QAccessibleWidget {
public:
    explicit KeyAccessible(KeyWidget* key) : QAccessibleWidget(key, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = key()->isPushed();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction())
            key()->animateClick();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override {
        if (actionName == pressAction())
            return {QStringLiteral("space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    KeyWidget* key() const { return static_cast<KeyWidget*>(widget()); }
};

QAccessibleInterface* KeyFactory(const QString&, QObject* object) {
    if (auto* key = dynamic_cast<KeyWidget*>(object))
        return new KeyAccessible(key);
    return nullptr;
}

} // namespace

void AfxInstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&KeyFactory);
        return true;
    }();
    (void)installed;
}
