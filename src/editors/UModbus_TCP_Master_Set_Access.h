#pragma once

#include "editors/ModbusAccess.h"
#include "editors/TableEditorFrame.h"

// "Set Modbus TCP Master Access": the Modbus polls of a gateway that is a
// Modbus TCP master, in a read and a write table.
class TFModbus_TCP_Master_Set_Access : public TableEditorFrame {
    Q_OBJECT
public:
    TFModbus_TCP_Master_Set_Access(UComon &state, Services &services, QWidget *parent);

    // Base index of the window's text block.
    static constexpr qint32 Ind_Lang = 1300;
    // Data-area sizes: NByte_IN bounds the read table, NByte_OUT the write table.
    qint32 NByte_IN = 500;
    qint32 NByte_OUT = 500;
    bool Do_Copy_In_Read() const { return copied(0); }
    bool Do_Copy_In_Write() const { return copied(1); }

protected:
    void readLimits() override;
    std::optional<RowFailure> checkRows() const override;
    QString editorPath() const override;
};
