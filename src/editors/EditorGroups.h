/*
 * Declares one function per editor window, each returning its declaration by value. EditorRegistry
 * calls them all once and keeps the results, so a new window needs an entry here and in its list.
 */
#pragma once

#include "editors/EditorDeclaration.h"

// The declarations of each editor group, one function per window.
namespace EditorGroups {

EditorDeclaration setAccess();
EditorDeclaration modbusTcpMaster();

EditorDeclaration sdoServer();
EditorDeclaration sdoClient();
EditorDeclaration pdo();
EditorDeclaration nodeGuard();
EditorDeclaration restartDevices();

EditorDeclaration canReceiveFrames();
EditorDeclaration receiveInfo();
EditorDeclaration canSendFrames();
EditorDeclaration sendInfo();

EditorDeclaration receiveNmea();
EditorDeclaration transmitNmea();

EditorDeclaration receiveJ1939();
EditorDeclaration transmitJ1939();

EditorDeclaration dmxDefaults();

} // namespace EditorGroups
