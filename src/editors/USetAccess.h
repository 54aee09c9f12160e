#pragma once

#include "editors/ModbusAccess.h"
#include "editors/TableEditorFrame.h"

// "Set Modbus Access": the Modbus polls of a gateway that is a Modbus master
// addressing its slaves by slave ID, in a read and a write table.
class TFSetAccess : public TableEditorFrame {
    Q_OBJECT
public:
    TFSetAccess(UComon &state, Services &services, QWidget *parent);

    // "EtherNetIP_NB_Input" and "EtherNetIP_NB_Output" of the parameter file.
    qint32 NByte_IN = 500;
    qint32 NByte_OUT = 500;

protected:
    void readLimits() override;
    std::optional<RowFailure> checkRows() const override;
    QString editorPath() const override;

private:
    ModbusAccess::Bounds bounds() const { return ModbusAccess::boundsOf({NByte_IN, NByte_OUT}); }
};
