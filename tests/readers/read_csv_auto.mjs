// Each FILE as DuckDB's read_csv_auto reads it with every setting left at its default:
// one JSON document a FILE, its column names and its rows, NULL as null.
//   node read_csv_auto.mjs FILE...
import { DuckDBInstance } from '@duckdb/node-api';

const instance = await DuckDBInstance.create(':memory:');
const connection = await instance.connect();
// Numbers as JSON numbers (BIGINT comes as a BigInt), text as text, NULL as null.
const plain = (v) => (typeof v === 'bigint' ? Number(v) : v === null || typeof v !== 'object' ? v : String(v));
for (const file of process.argv.slice(2)) {
  const reader = await connection.runAndReadAll(`SELECT * FROM read_csv_auto('${file.replaceAll("'", "''")}')`);
  const columns = reader.columnNames();
  const rows = reader.getRows().map((row) => row.map(plain));
  console.log(JSON.stringify({ columns, rows }));
}
