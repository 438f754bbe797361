-- Schema NORVA_MAT: the host's materials and invoicing, as far as the library reads it (the invoice
-- number a bill message names).

CREATE TABLE NORVA_MAT.NOTA_SAIDA (
    SEQUENCIAL_NOTA_SAIDA INTEGER NOT NULL PRIMARY KEY,
    NOTA_SAIDA INTEGER NOT NULL,
    SERIE VARCHAR(3)
);
