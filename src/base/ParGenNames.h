#pragma once

#include <array>

// Element names of the communication parameter file ParGen.xml.
namespace ParGenNames {
inline constexpr const char *Root = "Par_Gen";
inline constexpr const char *IP[4] = {"EtherNetIP_IP1", "EtherNetIP_IP2", "EtherNetIP_IP3", "EtherNetIP_IP4"};
inline constexpr const char *SM[4] = {"EtherNetIP_SM1", "EtherNetIP_SM2", "EtherNetIP_SM3", "EtherNetIP_SM4"};
inline constexpr const char *GAT[4] = {"EtherNetIP_GAT1", "EtherNetIP_GAT2", "EtherNetIP_GAT3", "EtherNetIP_GAT4"};
inline constexpr const char *EN_GAT = "EtherNetIP_EN_GAT";
inline constexpr const char *PORT = "EtherNetIP_PORT";
inline constexpr const char *NB_Input = "EtherNetIP_NB_Input";
inline constexpr const char *NB_Output = "EtherNetIP_NB_Output";
inline constexpr const char *ID_DEV = "DNETS_ID_DEV";
inline constexpr const char *BAUDRATE = "DNETS_BAUDRATE";
// Data-area sizes the sibling models' editors read; this model never writes them.
inline constexpr const char *NumByte_IN = "Eth_NumByte_IN";
inline constexpr const char *NumByte_OUT = "Eth_NumByte_OUT";
} // namespace ParGenNames

// The elements this model writes, in file order.
inline constexpr std::array<const char *, 18> ParGenElements = {
    ParGenNames::IP[0],     ParGenNames::IP[1],  ParGenNames::IP[2],    ParGenNames::IP[3],  ParGenNames::SM[0],
    ParGenNames::SM[1],     ParGenNames::SM[2],  ParGenNames::SM[3],    ParGenNames::GAT[0], ParGenNames::GAT[1],
    ParGenNames::GAT[2],    ParGenNames::GAT[3], ParGenNames::EN_GAT,   ParGenNames::PORT,   ParGenNames::NB_Input,
    ParGenNames::NB_Output, ParGenNames::ID_DEV, ParGenNames::BAUDRATE,
};
