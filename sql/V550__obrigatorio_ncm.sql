-- The NCM requirement of materials is a letter: "T" every material needs its NCM, "O" only those
-- whose EFD item type is not 07, 08, 09, 10 or 99; anything else requires nothing.
ALTER TABLE kavro.config_kavro ALTER COLUMN obrigatorio_ncm TYPE varchar(1)
    USING CAST(obrigatorio_ncm AS varchar(1));
