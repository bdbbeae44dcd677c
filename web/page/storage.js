// Records in the browser: /data is kept in IndexedDB (IDBFS). It is read in
// before the game starts and written back after every commit of the settings
// store and whenever the page is hidden. A storage that is blocked or full
// is said on the page, and the game plays on with what it has in memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const dir = '/data';
  FS.mkdir(dir);
  let usable = true;
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (error) {
    usable = false;
    Module.kelvaraStorageProblem('blocked', error);
  }
  let saving = false;
  let again = false;
  let retries = 0;

  function save() {
    if (!usable) {
      return;
    }
    if (saving) {
      again = true; // one more save once this one is done
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error && !isFull(error) && retries < 5) {
        // With threads a worker may remove a file (the store's journal) while
        // it is being copied: copy again shortly, which covers any save asked
        // for meanwhile, before calling the storage blocked.
        retries++;
        again = false;
        setTimeout(save, 100 * retries);
        return;
      }
      retries = 0;
      if (error) {
        Module.kelvaraStorageProblem(isFull(error) ? 'full' : 'blocked', error);
      } else {
        Module.kelvaraStorageProblem(null);
      }
      if (again) {
        again = false;
        save();
      }
    });
  }

  function isFull(error) {
    const name = (error && (error.name || (error.target && error.target.error && error.target.error.name))) || '';
    return /quota/i.test(String(name)) || /quota/i.test(String(error && error.message));
  }

  Module.kelvaraPersist = save;
  Module.addRunDependency('kelvara-records');
  try {
    FS.syncfs(true, function (error) {
      if (error) {
        usable = false;
        Module.kelvaraStorageProblem('blocked', error);
      }
      Module.removeRunDependency('kelvara-records');
    });
  } catch (error) {
    usable = false;
    Module.kelvaraStorageProblem('blocked', error);
    Module.removeRunDependency('kelvara-records');
  }
});
