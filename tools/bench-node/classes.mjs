// The class counts groupstat makes for `-f x,y -g g --width W`, made by DuckDB on all cores:
// for each of x and y, the records per group and class. Prints the rows fetched and the
// records they count (twice the records of the file, when every value was read).
//   node classes.mjs FILE.csv [WIDTH]
import { DuckDBInstance } from '@duckdb/node-api';
import os from 'node:os';

const [file, width = '1'] = process.argv.slice(2);
const source = `read_csv('${file.replaceAll("'", "''")}', header = true)`;
const classes = (field) =>
  `SELECT '${field}' AS field, g, floor(${field} / ${Number(width)}) AS k, count(*) AS n ` +
  `FROM ${source} GROUP BY g, k`;
const instance = await DuckDBInstance.create(':memory:', { threads: String(os.availableParallelism()) });
const connection = await instance.connect();
const reader = await connection.runAndReadAll(`${classes('x')} UNION ALL ${classes('y')}`);
const rows = reader.getRows();
const counted = rows.reduce((sum, row) => sum + Number(row[3]), 0);
console.log(`${rows.length} rows, ${counted} records counted`);
