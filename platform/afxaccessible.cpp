// What screen readers learn of the keys and dialogs, which the toolkit cannot describe alone.
#include "platform/afxaccessible_p.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "platform/afxresource.h"
#include "platform/dialog_widget_p.h"
#include "platform/key_widget_p.h"

namespace {

// The label that names this control (the one whose buddy it is), or nullptr.
QLabel* LabelOf(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr)
        return nullptr;
    for (QObject* child : parent->children()) {
        if (auto* label = qobject_cast<QLabel*>(child); label != nullptr && label->buddy() == control)
            return label;
    }
    return nullptr;
}

QString SpokenText(const QString& text) {
    const CString words = AfxDescribeText(text.toLatin1().constData());
    return QString::fromLatin1(words.data(), static_cast<qsizetype>(words.size()));
}

// A key's name: the words for its face (its accessible name), then, when its letter label shows
// something, ", " and that text as it is said ("8 TUV, U", "8 TUV, no letter chosen").
QString KeyName(const QWidget* key) {
    QString name = key->accessibleName();
    if (const QLabel* label = LabelOf(key); label != nullptr && !label->text().isEmpty()) {
        const QString said = SpokenText(label->text());
        name = name.isEmpty() ? said : name + QStringLiteral(", ") + said;
    }
    return name;
}

// A key is a push button to assistive tools: named by what its face shows and the letter chosen
// on it, pressable, and disabled while the game does not take clicks.
class KeyAccessible : public QAccessibleWidget {
public:
    explicit KeyAccessible(KeyWidget* key) : QAccessibleWidget(key, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return KeyName(key());
        return QAccessibleWidget::text(t);
    }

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

// A dialog shows assistive tools only the controls a player can see: a control hidden by its
// template or by the program (the Load button, the keys of no letter) is left out.
class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    int childCount() const override { return static_cast<int>(shown().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> kids = shown();
        if (index < 0 || index >= kids.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(kids.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(shown().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> shown() const {
        QList<QWidget*> kids;
        for (QObject* child : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w != nullptr && !w->isWindow() && !w->isHidden())
                kids.append(w);
        }
        return kids;
    }
};

QAccessibleInterface* PlatformFactory(const QString&, QObject* object) {
    if (auto* key = dynamic_cast<KeyWidget*>(object))
        return new KeyAccessible(key);
    if (auto* dialog = dynamic_cast<DialogWidget*>(object))
        return new DialogAccessible(dialog);
    return nullptr;
}

} // namespace

void AfxInstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&PlatformFactory);
        return true;
    }();
    (void)installed;
}
