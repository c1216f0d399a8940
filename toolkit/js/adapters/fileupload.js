// File uploads (<input type="file">): the value is the number of files chosen; the server
// starts an upload by sending a new count as the property "upload". The files go as one
// multipart POST to <entry>?request=upload&el=<id>, the session and token in headers (which
// no other site's form can set); once it is answered, refused or cut off, an event with
// nothing in it brings what the upload changed.
const { defineAdapter, PLAIN, idOf, isEnded, postUpload, requestChanges } = kit;

defineAdapter('fileupload', {
  value: function (element) { return String(element.files ? element.files.length : 0); },
  set: function (element, prop, value) {
    if (prop === 'upload') uploadFiles(element);
    else PLAIN.set(element, prop, value);
  },
});

function uploadFiles(element) {
  const id = idOf(element);
  if (!id || isEnded() || !element.files) return;
  const body = new FormData();
  Array.prototype.forEach.call(element.files, function (file) {
    body.append('data', file, file.name);
  });
  postUpload(id, '', body).then(function () {
    if (!isEnded()) requestChanges();
  });
}
