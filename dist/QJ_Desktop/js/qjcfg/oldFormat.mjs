// Version-0 documents keep no presets and no option blocks: reopening one gives every module the
// defaults it gets on loading. This tells whether writing a document in that layout loses anything.
import { recordHasBlocks } from "./format.mjs";
import { asList, toU32, toU8 } from "./byteWriter.mjs";
import { recordLayoutVersion } from "./document.mjs";
import { formatHexID } from "./mapping.mjs";
import { catalogIOModule } from "../hw/model.mjs";

// Only a list that holds values can lose them; compared as the writer would store them.
function loses(held, reopened, convert) {
  const values = asList(held);
  if (values.length === 0) return false;
  const back = asList(reopened);
  return values.length !== back.length || Array.from(values).some((value, i) => convert(value) !== convert(back[i]));
}

// True when the document would be written in the version-0 layout while one of its module records
// holds presets or option bytes other than those the module gets back when the file is opened again.
export function versionZeroDropsEdits(doc) {
  if (recordHasBlocks(recordLayoutVersion(doc))) return false;
  return asList(doc?.sections?.io?.modules).some((record, k) => {
    const reopened = catalogIOModule(k + 1, formatHexID(record?.id ?? 0));
    return loses(record?.terminalValues, reopened.terms, toU32) || loses(record?.configData, reopened.cfgData, toU8);
  });
}
