#pragma once

#include <QStringList>

class QObject;
class TCustomProperties;

// The control map of a wizard page binds the job's properties to the page's controls. Each line is a
// property name of the job, "=" and the object name of one of the page's controls, or several such names
// separated by ","; a name that no control bears is passed over. The value property of a control is the
// one the property manager gives for its class. An enumeration bound to several controls is the position
// of the one that reads 1, a set the positions of all that read 1. A property the job does not have, a
// control class without a value property, or a value that a control or property cannot take raises
// Exception.
namespace ControlMap {

// Copies the properties named by the map into the page's controls.
void Load(const QStringList& map, const QObject& page, const TCustomProperties& properties);
// Copies the page's controls into the properties named by the map.
void Save(const QStringList& map, const QObject& page, TCustomProperties& properties);

} // namespace ControlMap
