// Third block of the main page: publishes the PDF report writer once its libraries and logos are in.
// (The report writer is being filled in; this file already loads so the page's module chain holds.)
export {};
