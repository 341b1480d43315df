// The game's picture decoder, beside the page: the browser decodes a picture and scales it to the size it is
// shown at here, so the page's own thread only uploads the result. Asked by web_runtime.js (pictures).
"use strict";
self.onmessage = function (e) {
  var job = e.data;  // {id, bytes, type, width, height, resize}
  var options = { premultiplyAlpha: "none", colorSpaceConversion: "none" };
  if (job.resize) {
    options.resizeWidth = job.width;
    options.resizeHeight = job.height;
    options.resizeQuality = "high";
  }
  createImageBitmap(new Blob([job.bytes], { type: job.type }), options).then(function (bitmap) {
    self.postMessage({ id: job.id, bitmap: bitmap }, [bitmap]);
  }, function (err) {
    self.postMessage({ id: job.id, error: String((err && err.message) || err) });
  });
};
