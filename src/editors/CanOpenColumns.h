#pragma once

// Attribute names of the CANopen editors' files, shared by the declarations
// and by every reader that takes rows from those files (the EDS writer's
// inputs): a renamed column changes both or fails to compile.
namespace CanOpenColumns {

inline constexpr const char *CobId = "COB-ID";
inline constexpr const char *Dimension = "Dimension";
inline constexpr const char *Index = "Index";
inline constexpr const char *SubIndex = "SubIndex";
inline constexpr const char *NByte = "NByte";

} // namespace CanOpenColumns
