#!/usr/bin/env python3
"""Writes hostile input files for the readers' time and memory figures.

    bench/hostile_files.py OUT
    bench/hostile_files.py --fuzz-seeds      (rewrites the seeds near the size limits)

Every case is a configuration folder OUT/<case>/ holding one hostile file (and a
FIFO and a folder for inspect), to be run by hand with the command-line tool:

    /usr/bin/time -v build/bin/cq40311-cli check OUT/entity-editor

Each file stays within its reader's byte limit (2 MB for editor files, 64 KB
for ParGen.xml and Velmoran.xml), so only the declaration or the row count can
make it slow.
"""
import os
import sys

EDITOR_LIMIT = 2 * 1024 * 1024
SMALL_LIMIT = 64 * 1024


def entity_document(root, inner, limit, entity_chars=4000):
    """One internal entity of entity_chars characters, referenced until the limit."""
    head = '<!DOCTYPE %s [<!ENTITY e "%s">]><%s>%s<x>' % (root, "x" * entity_chars, root, inner)
    tail = "</x></%s>" % root
    refs = (limit - len(head) - len(tail) - 16) // 3
    return head + "&e;" * refs + tail


def attlist_document(root, inner, limit):
    """Attribute-list declarations, some 75,000, up to the limit."""
    count = (limit - len(root) * 2 - len(inner) - 64) // 28
    declarations = "".join('<!ATTLIST x a%05d CDATA "">' % i for i in range(count))
    return "<!DOCTYPE %s [%s]><%s>%s</%s>" % (root, declarations, root, inner, root)


def filled(head, rows, tail, limit):
    """head, then rows (a function of the row number) while they fit in limit bytes, then tail."""
    parts = [head]
    size = len(head) + len(tail)
    i = 0
    while size + len(rows(i)) <= limit:
        parts.append(rows(i))
        size += len(rows(i))
        i += 1
    return "".join(parts) + tail


def fuzz_seeds(root):
    """Seeds for the byte_map and eds_input targets near their 2 MB input limit:
    one file of each pair near the reader's limit, the other large as well."""
    fixtures = os.path.join(root, "tests", "fixtures", "fuzz")
    frames = filled("<PROFINET_to_Receive_CAN><Receive_Frames>",
                    lambda i: '<row Cob_Id="0x%X" Type="2.0A (11 bits)" Dimension="%d" TimeOut="0" Mnemonic="f%d"/>'
                    % (0x100 + i % 0x600, 1 + i % 8, i),
                    "</Receive_Frames></PROFINET_to_Receive_CAN><!--SW_VERSION = 1.100-->", 2000000)
    info = filled("<Receive_Frames_Info>",
                  lambda i: '<row B1="%d" B2="%d" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" '
                  'B8="65535"/>' % (2 * i % 496, (2 * i + 1) % 496), "</Receive_Frames_Info>", 95000)
    write(os.path.join(fixtures, "byte_map", "near-size-limit.bin"), frames + "\0" + info)
    pdo = filled("<EtherNetIP_to_SDO_CANopen><Receive_PDO>",
                 lambda i: '<row COB-ID="%d" Dimension="%d"/>' % (0x181 + i, 1 + i % 8),
                 "</Receive_PDO><Transmit_PDO/></EtherNetIP_to_SDO_CANopen>", 95000)
    sdo = filled("<EtherNetIP_to_SDO_CANopen><SDO_Read>",
                 lambda i: '<row Index="%d" SubIndex="%d" NByte="%d"/>' % (0x2000 + i // 256, i % 256, 1 << (i % 3)),
                 "</SDO_Read><SDO_Write/></EtherNetIP_to_SDO_CANopen>", 2000000)
    write(os.path.join(fixtures, "eds_input", "near-size-limit.bin"), "\x03" + pdo + "\0" + sdo)


def declared(name, codec, document):
    """An XML declaration naming an encoding, then the document in it: the
    reader decodes the bytes anew from their start and goes on at the character
    after the declaration, so the declaration stays ASCII. UTF-7 may write "<!"
    as it is, which any reader sees; here it is hidden in base64."""
    head = '<?xml version="1.0" encoding="%s"?>' % name
    body = document.encode(codec)
    if codec == "utf-7":
        body = body.replace(b"<!DOCTYPE", b"+ADwAIQ-DOCTYPE", 1)
    return head.encode("ascii") + body


def write(path, text, encoding="utf-8"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text if isinstance(text, bytes) else text.encode(encoding))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if sys.argv[1] == "--fuzz-seeds":
        fuzz_seeds(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
        return
    out = sys.argv[1]
    modbus_row = '<Modbus_Read><row Slave_ID="1" Type="Holding Register" Address="0" NPoint="2" PollTime="100" ' \
                 'MaxError="3" Position="0" Bit="" Swap="Y" Mnemonic="first"/></Modbus_Read>'
    par_gen = "<EtherNetIP_NB_Input>40</EtherNetIP_NB_Input>"
    sdo = "<SDO_Read/><SDO_Write/>"
    write(f"{out}/entity-editor/Modbus_Access.xml", entity_document("EtherNetIP_to_Modbus", modbus_row, EDITOR_LIMIT))
    write(f"{out}/entity-sdo/SDO_Server_Access.xml",
          entity_document("EtherNetIP_to_SDO_CANopen", sdo, EDITOR_LIMIT))
    write(f"{out}/entity-pargen/ParGen.xml", entity_document("Par_Gen", par_gen, SMALL_LIMIT))
    write(f"{out}/entity-settings/Velmoran.xml",
          entity_document("Conf_Settings", "<lastproj><projectname>a</projectname></lastproj>", SMALL_LIMIT))
    write(f"{out}/attlist/Modbus_Access.xml", attlist_document("EtherNetIP_to_Modbus", modbus_row, EDITOR_LIMIT))
    # The same declarations in encodings that only the reader's own decoder
    # knows: EBCDIC keeps one byte a character.
    margin = 64
    write(f"{out}/entity-editor-ibm037/Modbus_Access.xml",
          declared("IBM037", "cp037", entity_document("EtherNetIP_to_Modbus", modbus_row, EDITOR_LIMIT - margin)))
    write(f"{out}/entity-editor-utf7/Modbus_Access.xml",
          declared("UTF-7", "utf-7", entity_document("EtherNetIP_to_Modbus", modbus_row, EDITOR_LIMIT - margin)))
    write(f"{out}/attlist-ibm037/Modbus_Access.xml",
          declared("IBM037", "cp037", attlist_document("EtherNetIP_to_Modbus", modbus_row, EDITOR_LIMIT - margin)))
    write(f"{out}/entity-pargen-ibm037/ParGen.xml",
          declared("IBM037", "cp037", entity_document("Par_Gen", par_gen, SMALL_LIMIT - margin)))
    write(f"{out}/entity-settings-ibm037/Velmoran.xml",
          declared("IBM037", "cp037", entity_document("Conf_Settings", "<lastproj><projectname>a</projectname></lastproj>",
                                                       SMALL_LIMIT - margin)))
    head = "<EtherNetIP_to_Modbus><Modbus_Read>"
    tail = "</Modbus_Read></EtherNetIP_to_Modbus>"
    write(f"{out}/rows/Modbus_Access.xml", filled(head, lambda i: "<r/>", tail, EDITOR_LIMIT))
    # The same rows as UTF-16: half as many within the byte limit.
    write(f"{out}/rows-utf16/Modbus_Access.xml",
          "\ufeff" + filled(head, lambda i: "<r/>", tail, EDITOR_LIMIT // 2 - 2), "utf-16-le")
    # Some 49,000 distinct SDO rows, where the table holds 500.
    write(f"{out}/eds-rows/SDO_Server_Access.xml",
          filled("<EtherNetIP_to_SDO_CANopen><SDO_Read>",
                 lambda i: '<row Index="%d" SubIndex="%d" NByte="1"/>' % (0x2000 + i // 256, i % 256),
                 "</SDO_Read><SDO_Write/></EtherNetIP_to_SDO_CANopen>", EDITOR_LIMIT))
    os.makedirs(f"{out}/inspect/a-folder", exist_ok=True)
    fifo = f"{out}/inspect/a-fifo"
    if not os.path.exists(fifo):
        os.mkfifo(fifo)


if __name__ == "__main__":
    main()
