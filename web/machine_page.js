// Runs before each program in the page: the virtual PC's host as a browser gives it.
// Drive C: is the browser's own storage (IndexedDB), kept between visits and written
// back after every change; drive D: holds the examples the page ships (fetched at
// start); the program's settings live on C:. The page (page.js) sets Module's
// `examples`, `arguments` and its callbacks before this runs.
Module.preRun = Module.preRun || [];

// No terminal: keys come from the canvas, output goes to the page's log line by line.
Module.stdin = function() { return null; };
Module.stdout = lineWriter(function(line) { Module.print(line); });
Module.stderr = lineWriter(function(line) { Module.printErr(line); });
function lineWriter(say) {
  var bytes = [];
  return function(byte) {
    if (byte === null || byte === 10) {
      if (byte === 10 || bytes.length) say(new TextDecoder().decode(new Uint8Array(bytes)));
      bytes = [];
    } else {
      bytes.push(byte);
    }
  };
}

Module.preRun.push(function() {
  watchDriveC();
  FS.mkdir("/dos");
  FS.mount(IDBFS, {}, "/dos");
  addRunDependency("drive-c");
  readDriveC(function(error) {
    if (error) Module.printErr("drive C: could not be read from the browser's storage: " + error);
    if (!FS.analyzePath("/dos/SETTINGS").exists) FS.mkdir("/dos/SETTINGS");
    FS.chdir("/dos");
    removeRunDependency("drive-c");
  });
  FS.mkdir("/examples");
  (Module.examples || []).forEach(function(name) {
    addRunDependency("example " + name);
    fetch("examples/" + name).then(function(response) {
      if (!response.ok) throw new Error(response.status + " " + response.statusText);
      return response.arrayBuffer();
    }).then(function(bytes) {
      FS.writeFile("/examples/" + name, new Uint8Array(bytes));
    }).catch(function(error) {
      Module.printErr("the example " + name + " could not be fetched: " + error);
    }).finally(function() {
      removeRunDependency("example " + name);
    });
  });
  ENV.VPC_DISPLAY = "sdl";
  ENV.VPC_DRIVES = "C=/dos;D=/examples";
  ENV.VPC_PROGRAM_DIR = "/dos/SETTINGS";
  ENV.HOME = "/dos";
});

// Every change under /dos goes back to the browser's storage soon after it is made; the
// page hears of each file written there (Module.onFileSaved) so it can offer it. One
// exchange with the storage at a time, the first read included: a change made while one
// is under way is written after it.
var readDriveC;
function watchDriveC() {
  var onDriveC = function(path) { return typeof path === "string" && path.indexOf("/dos/") === 0; };
  var pending = null, busy = false, again = false;
  var done = function() {
    busy = false;
    if (again) {
      again = false;
      syncSoon();
    }
  };
  var syncSoon = function() {
    if (pending) return;
    pending = setTimeout(function() {
      pending = null;
      if (busy) {
        again = true;
        return;
      }
      busy = true;
      FS.syncfs(false, function(error) {
        if (error) Module.printErr("drive C: could not be written to the browser's storage: " + error);
        done();
      });
    }, 50);
  };
  readDriveC = function(then) {
    busy = true;
    FS.syncfs(true, function(error) {
      then(error);
      done();
    });
  };
  Module.syncDriveC = syncSoon;
  // True while a change has not yet reached the browser's storage.
  Module.driveCBehind = function() { return pending !== null || busy || again; };
  var close = FS.close;
  FS.close = function(stream) {
    var written = (stream.flags & 3) !== 0 && onDriveC(stream.path);
    var path = stream.path;
    var result = close.apply(this, arguments);
    if (written) {
      syncSoon();
      if (Module.onFileSaved) Module.onFileSaved(path);
    }
    return result;
  };
  ["rename", "unlink", "rmdir", "mkdir", "truncate", "ftruncate"].forEach(function(name) {
    var original = FS[name];
    FS[name] = function(path) {
      var result = original.apply(this, arguments);
      if (typeof path !== "string" || onDriveC(path)) syncSoon();
      if (name === "rename" && onDriveC(arguments[1]) && Module.onFileSaved) {
        Module.onFileSaved(arguments[1]);
      }
      return result;
    };
  });
}
