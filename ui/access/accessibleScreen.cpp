#include "accessibleScreen.h"

#include <QObject>
#include <QWidget>

#include <utility>

namespace {

// Marks the widgets; read only by the factory below, which Qt calls once a
// screen reader asks for one of them.
constexpr char role_property[] = "quelvo_accessible_role";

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

QAccessibleInterface* screenFactory(const QString& /*class_name*/, QObject* object)
{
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
    if (describe)
        new ScreenDescription(screen, std::move(describe));
}

AccessibleScreen::AccessibleScreen(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

QString AccessibleScreen::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Description) {
        for (const QObject* child : widget()->children())
            if (const auto* description = dynamic_cast<const ScreenDescription*>(child))
                return description->describe();
    }
    return QAccessibleWidget::text(kind);
}
