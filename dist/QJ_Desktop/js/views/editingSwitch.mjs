// Page side of switching editing on (the view's turnOnEditing): menu items get their actions, the end cap its add sign.

// btnTags: [{ id, action }]; elements that are not on the page are passed over.
export function turnOnEditing(btnTags, doc = document) {
  for (const tag of btnTags ?? []) {
    const item = doc.getElementById(tag.id);
    if (!item) continue;
    item.onclick = tag.action;
    item.classList.remove("disabled-div");
  }
  for (const id of ["addSign", "addSign_txt"]) {
    const sign = doc.getElementById(id);
    if (sign) sign.style.opacity = "0.7";
  }
}
