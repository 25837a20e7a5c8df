// Adapter dialog: the working lineup's communication settings, its EtherNet/IP connection points and
// the addresses of the adapter's system values; "Save Comm Settings" writes the settings back.
import { VXT_Alert } from "../widgets/alert.mjs";
import { VXT_Table, VXT_Table_Column } from "../widgets/table.mjs";
import { VXT_Form } from "../widgets/form.mjs";
import { button, el, hint, keepFormsInPlace, markDirty, pageElement } from "./dialogParts.mjs";

export const TIMEOUT_MIN = 100;
export const TIMEOUT_MAX = 10000;

const ROW_STYLES = [["roweven"], ["rowodd"]];
const HEAD = ["hwTableHead"];

const ADDRESSING_TIP =
  "YES (Contiguous Mapping): Pack all QJ and IO Module data into Holding Registers (40000 Addresses) as one continuous block" +
  " \n \n " +
  "NO (Non-Contiguous Mapping): Map data into seperate function-specific ranges, creating multiple blocks";
const TIMEOUT_TIP =
  "Modbus TCP Timeout is configured by the user (default = 1000 msec).\n" +
  "EtherNet/IP Timeout is configured by the scanner: RPI x Timeout Multiplier,\n" +
  "and the timeout value will be displayed after connection is established.";
const STOP_STATE_TIP =
  "Active when there are no connected protocol clients, the Run/Idle header is Idle, or an error condition is present on the QJ";

// The timeout field's number in milliseconds, held to the field's bounds whether or not it was ever
// left (an empty or unreadable field counts as 0, as on leaving it).
export function clampTimeout(text) {
  const value = String(text ?? "").trim() === "" ? 0 : Number(text);
  if (!Number.isFinite(value) || value < TIMEOUT_MIN) return TIMEOUT_MIN;
  return Math.min(Math.round(value), TIMEOUT_MAX);
}

function endpointsTable(inputSize, outputSize) {
  const rows = [
    ["Input", 101, inputSize],
    ["Output", 102, outputSize],
    ["Config", 100, 0],
    ["Input-Only", 254, 0],
    ["Listen-Only", 255, 0],
  ];
  const columns = [
    new VXT_Table_Column("Type", [], ["moduleItem", "short", "columnbold"], "100px"),
    new VXT_Table_Column("Connection Point", [], ["moduleItem", "short"], "150px"),
    new VXT_Table_Column("Size (bytes)", [], ["moduleItem", "short"], "120px"),
  ];
  for (const row of rows) row.forEach((value, i) => columns[i].addEntry("text", String(value)));
  return new VXT_Table("EIP Endpoints", 1, null, columns, HEAD, ROW_STYLES);
}

function systemValuesTable(handler) {
  const columns = [
    new VXT_Table_Column("Name", [], ["moduleItem", "short"], "250px"),
    new VXT_Table_Column("Address", [], ["moduleItem", "short"], "150px"),
    new VXT_Table_Column("Value", [], ["moduleItem", "short"], "100px"),
  ];
  handler.user.sysdata.forEach((_, i) => {
    const [name, address, id] = handler.user.getSysData(i);
    columns[0].addEntry("text", name);
    columns[1].addEntry("text", address);
    columns[2].addEntry("text", "", id);
  });
  return new VXT_Table("System Values", 1, null, columns, HEAD, ROW_STYLES);
}

// The adapter dialog, appended to the element `contentBox`.
export function buildCPUDetail(handler, contentBox) {
  const parent = pageElement(contentBox);
  const protocol = handler.getCommProtocolCode();
  const contiguous = handler.getCommAddrType();
  const timeout = handler.getCommTimeout();
  const stopState = Number(handler.getCommShutdownCode());

  const alert = new VXT_Alert(parent, "cpuAlert", ["xlarge"], true);
  alert.addBanner(handler.getCPUName(), null);
  const container = alert.getContentBox();
  container.style.height = "90%";

  const settingsColumn = el("div", { classes: "hwcolumn", style: "width: 40%" });
  const settings = el("div", {
    style: "background-color: lightgray; border-radius: 5px; border: 2px solid black; width: 100%",
  });
  settings.append(el("h1", { classes: "ipheader", text: "Comm Settings" }));
  settingsColumn.append(settings);

  const form = new VXT_Form("cpuform", "cpucomms", "", false);
  form.addRadioButtons("Comm Protocol", "pID", "protocol", [
    { id: "modtcp", label: "ModbusTCP" },
    { id: "ethip", label: "EtherNet/IP" },
  ], protocol === 0 ? 0 : 1, false);
  form.addRadioButtons(
    "Use Contiguous Holding Registers",
    "aID",
    "addressing",
    [
      { id: "contig", label: "YES" },
      { id: "notcontig", label: "NO" },
    ],
    contiguous ? 0 : 1,
    true,
    protocol === 0,
    ADDRESSING_TIP,
  );
  form.addNumericField("Comm Timeout (msec):", "large", "comtime", "commtimeout", timeout, TIMEOUT_MIN, TIMEOUT_MAX, false, TIMEOUT_TIP);
  form.addRadioButtons(
    "IO Outputs Stop State",
    "cIOID",
    "commio",
    [
      { id: "iooff", label: "Disable Outputs" },
      { id: "iohold", label: "Hold Last State" },
      { id: "ioTerm", label: "Analog Presets (Discrete Disabled)" },
    ],
    [0, 1, 2].includes(stopState) ? stopState : -1,
    false,
    true,
    STOP_STATE_TIP,
  );
  const formElement = form.generateFormHTML(settings);
  const find = (id) => formElement.querySelector(`#${id}`);
  const timeoutField = find("commtimeout");

  const showRpiLabel = () => {
    let label = formElement.querySelector("#commtimeout_rpi");
    if (!label) {
      label = el("label", { id: "commtimeout_rpi", classes: "formlabel", text: "RPI x Timeout Multi.", style: "color: grey" });
      timeoutField.after(label);
    }
    label.style.display = "";
  };
  if (protocol === 1) {
    timeoutField.style.display = "none";
    showRpiLabel();
  }

  const [inputSize, outputSize] = handler.user.getBaseByIndex(0).getEipAssemblySizes();
  const endpoints = el("div", { id: "eipEndpoints", style: "padding: 10px" }, [
    el("h3", { classes: "radiolegend", text: "EIP Endpoints" }),
    endpointsTable(inputSize, outputSize).display(),
  ]);
  if (protocol !== 1) endpoints.style.display = "none";
  settings.append(endpoints);

  const save = button("applyCommsButton", "btn vxt-btn-primary", "Save Comm Settings", () => {
    const chosen = find("modtcp").checked ? 0 : 1;
    const ms = chosen === 1 ? handler.getCommTimeout() : clampTimeout(timeoutField.value);
    const shutdown = find("iooff").checked ? 0 : find("iohold").checked ? 1 : 2;
    const addrtype = find("contig").checked ? 1 : 0;
    handler.loadCommSettings(chosen, ms, shutdown, addrtype, true);
    handler.displayModules();
    alert.close();
    markDirty();
  });
  settings.append(el("div", { id: "modCfg", classes: "buttonGroupWide center", style: "display: flex; justify-content: center" }, [
    hint(save, "Apply these settings"),
  ]));

  find("modtcp").addEventListener("click", () => {
    find("aID").style.display = "block";
    endpoints.style.display = "none";
    timeoutField.style.display = "";
    timeoutField.value = String(handler.getCommTimeout());
    const label = formElement.querySelector("#commtimeout_rpi");
    if (label) label.style.display = "none";
  });
  find("ethip").addEventListener("click", () => {
    find("aID").style.display = "none";
    endpoints.style.display = "";
    timeoutField.style.display = "none";
    showRpiLabel();
  });

  const valuesColumn = el("div", { classes: "hwcolumn", style: "width: 45%" }, [systemValuesTable(handler).display()]);
  const drawingColumn = el("div", { id: "imgcolumn", style: "display: flex; align-items: center; padding: 10px" });
  const drawing = handler.getModuleGenerators().cpu(150, 600, handler.getCPUName());
  if (drawing) drawingColumn.append(drawing);
  container.append(settingsColumn, valuesColumn, drawingColumn);

  keepFormsInPlace(alert.getAlertBox());
  alert.display();
}
