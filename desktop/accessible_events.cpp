// What screen readers hear when a control's name or description changes: the new text itself.
//
// Qt 6.4's AT-SPI bridge sends such a change with a reference to the object where AT-SPI puts
// the new text; Orca 43 then has nothing to speak ("bad content sent to speak()"), and a
// control's new name goes unheard. Here those two events go to the bus as AT-SPI describes
// them, on the bridge's own connection and under the object's path there; every other event
// takes the toolkit's way as before.
#include "desktop/accessible_events.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace desktop {

namespace {
// An object on the accessibility bus: the connection that serves it and its path there.
struct BusObject {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& out, const BusObject& object) {
    out.beginStructure();
    out << object.service << object.path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, BusObject& object) {
    in.beginStructure();
    in >> object.service >> object.path;
    in.endStructure();
    return in;
}
} // namespace

} // namespace desktop

Q_DECLARE_METATYPE(desktop::BusObject)

namespace desktop {

namespace {
// The names Qt 6's bridge uses: its connection to the accessibility bus, and its object paths.
const char* const kBridgeConnection = "a11y";
const char* const kObjectPathPrefix = "/org/a11y/atspi/accessible/";
const char* const kRootPath = "/org/a11y/atspi/accessible/root";

QAccessible::UpdateHandler g_toolkitHandler = nullptr;

// Sends the change with its new text; false when there is no bus to send it on.
bool SendTextChange(QAccessibleEvent* event) {
    QAccessibleInterface* object = event->accessibleInterface();
    const QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
    if (object == nullptr || !object->isValid() || !bus.isConnected())
        return false;
    const bool name = event->type() == QAccessible::NameChanged;
    const QString text = object->text(name ? QAccessible::Name : QAccessible::Description);
    const QString path =
        QString::fromLatin1(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(object));
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    const BusObject application{bus.baseService(), QDBusObjectPath(QString::fromLatin1(kRootPath))};
    signal.setArguments(
        {name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description"), 0, 0,
         QVariant::fromValue(QDBusVariant(text)), QVariant::fromValue(application)});
    return bus.send(signal);
}

void OnAccessibleEvent(QAccessibleEvent* event) {
    const QAccessible::Event type = event->type();
    if ((type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged) &&
        QAccessible::isActive() && SendTextChange(event))
        return;
    // The toolkit's own way, with this handler out of it for the moment.
    const QAccessible::UpdateHandler ours = QAccessible::installUpdateHandler(g_toolkitHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(ours);
}
} // namespace

void InstallAccessibleTextEvents() {
    static const bool installed = [] {
        qDBusRegisterMetaType<BusObject>();
        g_toolkitHandler = QAccessible::installUpdateHandler(&OnAccessibleEvent);
        return true;
    }();
    (void)installed;
}

} // namespace desktop
