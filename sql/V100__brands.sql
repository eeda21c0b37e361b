-- Brands: a plain code and name that materials point to.
CREATE TABLE kavro_mat.marca (
    codigo_marca integer PRIMARY KEY,
    descricao    varchar(60) NOT NULL
);

CREATE OR REPLACE VIEW kavro_mat.v_marca AS
    SELECT m.codigo_marca, m.descricao FROM kavro_mat.marca m;
