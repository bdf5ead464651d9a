// What screen readers learn of the keys and dialogs, which the toolkit cannot describe alone.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>

#include "desktop/accessible_events.h"
#include "platform/dialogs_p.h"
#include "platform/keys_p.h"
#include "platform/resources_p.h"

namespace {

// The label that names this control (the one whose buddy it is), or nullptr.
QLabel* LabelOf(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr)
        return nullptr;
    for (QObject* child : parent->children()) {
        if (auto* label = qobject_cast<QLabel*>(child);
            label != nullptr && label->buddy() == control)
            return label;
    }
    return nullptr;
}

QString SpokenText(const QString& text) {
    return AfxLatin1(AfxDescribeText(text.toLatin1().constData()));
}

// The keys of the key's window that a player can see, in template order.
QList<const QWidget*> KeysInPlay(const QWidget* key) {
    QList<const QWidget*> keys;
    if (const QWidget* window = key->parentWidget()) {
        for (const QObject* child : window->children()) {
            const auto* other = dynamic_cast<const KeyWidget*>(child);
            if (other != nullptr && !other->isHidden())
                keys.append(other);
        }
    }
    return keys;
}

// Where the key is in the row: "key 3 of 8". A screen reader says it after the key's name and
// role when the key takes the focus, so a new game tells how many keys it has.
QString KeyPlace(const QWidget* key) {
    const QList<const QWidget*> keys = KeysInPlay(key);
    const qsizetype at = keys.indexOf(key);
    if (at < 0)
        return QString();
    return QStringLiteral("key %1 of %2").arg(at + 1).arg(keys.size());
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
        if (t == QAccessible::Description)
            return KeyPlace(key());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = key()->isPushed();
        return s;
    }

    // The letter above the key is not its label, though the dialog pairs them: the name already
    // says the letter, and a label would have screen readers say it twice. The key controls it.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> result;
        QLabel* letter = LabelOf(key());
        QAccessibleInterface* letterInterface =
            letter != nullptr ? QAccessible::queryAccessibleInterface(letter) : nullptr;
        for (const auto& relation : QAccessibleWidget::relations(match)) {
            if (relation.first != letterInterface || relation.second != QAccessible::Label)
                result.append(relation);
        }
        if (letterInterface != nullptr && (match & QAccessible::Controlled))
            result.append({letterInterface, QAccessible::Controlled});
        return result;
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

// The letter above a key: a text that its key controls (see KeyAccessible::relations).
class LetterAccessible : public QAccessibleWidget {
public:
    explicit LetterAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return SpokenText(static_cast<QLabel*>(widget())->text());
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> result =
            QAccessibleWidget::relations(match);
        QWidget* key = static_cast<QLabel*>(widget())->buddy();
        if (key != nullptr && (match & QAccessible::Controller))
            result.append({QAccessible::queryAccessibleInterface(key), QAccessible::Controller});
        return result;
    }
};

// Keeps each key's place in the row ("key 3 of 8") right for screen readers, which keep what
// they were told: when a key appears or goes, the keys whose place changed say so at once,
// before any of them takes the focus.
class RowWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            if (const auto* key = dynamic_cast<const KeyWidget*>(watched))
                Renumber(*key);
        }
        return false;
    }

private:
    static void Renumber(const QWidget& key) {
        if (!QAccessible::isActive() || key.parentWidget() == nullptr)
            return;
        const char* const kToldPlace = "afx.toldPlace";
        for (QObject* child : key.parentWidget()->children()) {
            auto* other = dynamic_cast<KeyWidget*>(child);
            if (other == nullptr)
                continue;
            const QString place = KeyPlace(other);
            if (other->property(kToldPlace).toString() == place)
                continue;
            other->setProperty(kToldPlace, place);
            QAccessibleEvent changed(other, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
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
    if (auto* label = qobject_cast<QLabel*>(object);
        label != nullptr && dynamic_cast<KeyWidget*>(label->buddy()) != nullptr)
        return new LetterAccessible(label);
    if (auto* dialog = dynamic_cast<DialogWidget*>(object))
        return new DialogAccessible(dialog);
    return nullptr;
}

} // namespace

void AfxInstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&PlatformFactory);
        desktop::InstallAccessibleTextEvents();
        return true;
    }();
    (void)installed;
    // The watcher belongs to the toolkit it watches, like the key filter.
    auto* watcher = new RowWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}
