// Lint rules for the page scripts, their tests and the project's node tools.
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["node_modules/**", "build*/**", "dist/QJ_Desktop/js/Libraries/**"] },
  js.configs.recommended,
  {
    files: ["**/*.js", "**/*.mjs"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "module",
      globals: { ...globals.browser, ...globals.node },
    },
    rules: {
      "no-unused-vars": ["error", { argsIgnorePattern: "^_", caughtErrors: "none" }],
      eqeqeq: ["error", "smart"],
      "no-implicit-globals": "error",
    },
  },
];
