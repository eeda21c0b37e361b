INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES
 (1, '3M'), (2, 'TRAMONTINA'), (3, 'GERDAU'), (4, 'SADIA EMBALAGENS'), (5, 'YPÊ'),
 (6, 'VONDER'), (7, 'SKF'), (8, 'WEG'), (9, 'BETTANIN'), (10, 'MARCA PRÓPRIA')
ON CONFLICT DO NOTHING;
