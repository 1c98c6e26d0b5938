// The page's side of page_records.h: the records themselves are kept by page/records.js, which
// provides Module.quintarRecords before the game starts.
mergeInto(LibraryManager.library, {
  quintar_page_opened_record__deps: ['$FS'],
  quintar_page_opened_record: function (name) {
    const bytes = Module.quintarRecords.takeOpened();
    if (bytes === null) return 0;
    FS.writeFile(UTF8ToString(name), bytes);
    return 1;
  },

  quintar_page_keep_record__deps: ['$FS'],
  quintar_page_keep_record: function (name) {
    let bytes;
    try {
      bytes = FS.readFile(UTF8ToString(name));
    } catch (e) {
      return;  // no game was recorded
    }
    Module.quintarRecords.keep(bytes);
  },

  quintar_page_record_played: function (name, exitCode) {
    Module.quintarPage.recordPlayed(UTF8ToString(name), exitCode);
  },
});
