#include "accessibleScreen.h"

#include <QAccessibleObject>
#include <QObject>
#include <QWidget>
#include <QtGlobal>

#include <utility>

// Holds a screen's description, a Qt child of the screen.
class ScreenDescription : public QObject {
public:
    ScreenDescription(QWidget* screen, std::function<QString()> made)
        : QObject(screen)
        , describe(std::move(made))
    {
    }
    const std::function<QString()> describe;
};

namespace {

// Marks the widgets; read only by the factory below, which Qt calls once a
// screen reader asks for one of them.
constexpr char role_property[] = "quelvo_accessible_role";

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// The screen's state as a line of static text inside it, without a place on
// the screen. Orca 48 says a panel's description twice, as its text and
// after its role, but a line inside it once, as its text.
class StateLine : public QAccessibleObject {
public:
    explicit StateLine(ScreenDescription& held)
        : QAccessibleObject(&held)
        , description(held)
    {
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(description.parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? description.describe() : QString();
    }

private:
    ScreenDescription& description;
};
#endif

QAccessibleInterface* screenFactory(const QString& /*class_name*/, QObject* object)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (auto* description = dynamic_cast<ScreenDescription*>(object))
        return new StateLine(*description);
#endif
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(role_property);
    if (!role.isValid())
        return nullptr;
    return new AccessibleScreen(widget, static_cast<QAccessible::Role>(role.toInt()));
}

void mark(QWidget* widget, QAccessible::Role role)
{
    static const bool installed = (QAccessible::installFactory(screenFactory), true);
    (void)installed;
    widget->setProperty(role_property, static_cast<int>(role));
}

} // namespace

void AccessibleScreen::expose(QWidget* screen, std::function<QString()> describe)
{
    mark(screen, QAccessible::Grouping);
    if (!describe)
        describe = [screen] { return screen->accessibleDescription(); };
    new ScreenDescription(screen, std::move(describe));
}

void AccessibleScreen::stateChanged(QWidget* screen)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca 48 keeps what it has read of an object until told otherwise.
    if (!QAccessible::isActive())
        return;
    for (QObject* child : screen->children())
        if (auto* held = dynamic_cast<ScreenDescription*>(child)) {
            QAccessibleEvent renamed(held, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
#else
    // Orca 43 asks for a description each time it says it.
    (void)screen;
#endif
}

AccessibleScreen::AccessibleScreen(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QString AccessibleScreen::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Description)
        return QAccessibleWidget::text(kind);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    return {}; // the state line says it
#else
    const ScreenDescription* held = description();
    return held ? held->describe() : QString();
#endif
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
int AccessibleScreen::childCount() const
{
    return QAccessibleWidget::childCount() + (description() ? 1 : 0);
}

QAccessibleInterface* AccessibleScreen::child(int index) const
{
    if (index == QAccessibleWidget::childCount() && description())
        return QAccessible::queryAccessibleInterface(const_cast<ScreenDescription*>(description()));
    return QAccessibleWidget::child(index);
}

int AccessibleScreen::indexOfChild(const QAccessibleInterface* child) const
{
    if (child && child->object() && child->object() == description())
        return QAccessibleWidget::childCount();
    return QAccessibleWidget::indexOfChild(child);
}
#endif

const ScreenDescription* AccessibleScreen::description() const
{
    for (const QObject* child : widget()->children())
        if (const auto* held = dynamic_cast<const ScreenDescription*>(child))
            return held;
    return nullptr;
}
